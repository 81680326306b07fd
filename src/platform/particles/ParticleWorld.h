#pragma once
#include <vector>

#include "platform/engine/Engine.h"

namespace mt {

class ParticleSystem;

// Steps every enabled particle system after Update (game time), and before the GPU renderer
// draws, turns their particles into quads facing the main camera.
class ParticleWorld : public EngineModule {
public:
    static constexpr int kOrder = 450;

    void AfterUpdate() override;
    void Render() override;
    std::size_t systemCount() const;

private:
    friend class ParticleSystem;
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    std::vector<ParticleSystem*> systems_;
};

}  // namespace mt
