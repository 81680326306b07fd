#pragma once
#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace mt {

// Reshapes the object's own mesh into a fresh Perlin height field every interval.
class PerlinNoiseAnimation : public Behaviour {
    MT_COMPONENT(PerlinNoiseAnimation)
public:
    float interval = 0.0f;   // set on the object
    float power = 3.0f;
    float scale = 1.0f;
    glm::vec2 v2SampleStart{0.0f};
    float nextTime = 0.0f;

    void Update() override;
    void Reshape();
};

}  // namespace mt
