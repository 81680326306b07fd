#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Engine.h"

namespace mt {

class Animator;

// Advances every enabled animator once per frame, after Update and the sequences, so poses are
// in place for LateUpdate (cameras following a bone) and for drawing.
class AnimationWorld : public EngineModule {
public:
    static constexpr int kOrder = 400;

    void AfterUpdate() override;
    // Advances every animator by `deltaTime` of game time (benchmarks, tools).
    void Step(float deltaTime, float unscaledDeltaTime);
    std::size_t animatorCount() const { return count_; }

private:
    friend class Animator;
    void Add(Animator& a);
    void Remove(Animator& a);
    void Compact();

    std::vector<Animator*> animators_;
    std::size_t count_ = 0;
    bool dirty_ = false;
};

}  // namespace mt
