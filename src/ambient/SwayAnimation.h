#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace mt {

// Rocks the object about a pivot: out by a random angle, back past its start, out again.
class SwayAnimation : public Behaviour {
    MT_COMPONENT(SwayAnimation)
public:
    glm::vec3 pivot{0.0f};   // world point; set on the object
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    float degreesPerSecond = 45.0f;
    float maxRotationDegrees = 45.0f;
    float minRotationDegrees = 0.5f;
    float totalRotation = 0.0f;
    float startRotation = 0.0f;
    float targetRotation = 0.0f;
    int direction = 1;
    int rotationSign = 1;
    bool backwards = false;

    void Start() override;
    void Update() override;

    void SetupOutwardSwing();
    void SetupReturnSwing();

private:
    void Rotate();
};

}  // namespace mt
