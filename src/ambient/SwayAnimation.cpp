/*
 * Turns the object about a world point in alternating outward and return swings. totalRotation
 * sums the signed angle since the outward swing began: its size ends that swing, its sign the
 * return.
 */
#include "ambient/SwayAnimation.h"

#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace mt {

void SwayAnimation::Start() {
    axis = glm::vec3(0.0f, 0.0f, 1.0f);
    startRotation = transform().eulerAngles().z;
    SetupOutwardSwing();
}

void SwayAnimation::SetupOutwardSwing() {
    targetRotation = Random::Range(minRotationDegrees, maxRotationDegrees);
    totalRotation = 0.0f;
    if (Random::Range(0, 100) > 50) direction = -direction;
}

void SwayAnimation::SetupReturnSwing() {
    targetRotation = startRotation;
    direction = -direction;
    // Remembers the side swung to: after -20 degrees the sign is -1, so the product tested in
    // Update stays positive until the total reaches or crosses zero.
    rotationSign = totalRotation > 0.0f ? 1 : -1;
}

void SwayAnimation::Update() {
    if (!backwards) {
        if (std::fabs(totalRotation) < std::fabs(targetRotation)) {
            Rotate();
        } else {
            backwards = true;
            SetupReturnSwing();
        }
    } else {
        if (totalRotation * float(rotationSign) > 0.0f) {
            Rotate();
        } else {
            backwards = false;
            SetupOutwardSwing();
        }
    }
}

void SwayAnimation::Rotate() {
    const float angle = Time::deltaTime() * float(direction) * degreesPerSecond;
    transform().RotateAround(pivot, axis, angle);
    totalRotation += angle;
}

}  // namespace mt
