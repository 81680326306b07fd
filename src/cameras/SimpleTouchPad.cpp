/*
 * Turns the drag of one finger into a unit vector from where it went down; the pointer handlers
 * write the raw direction, and GetDirection moves a smoothed copy towards it.
 */
#include "cameras/SimpleTouchPad.h"

#include <glm/glm.hpp>

namespace mt {

void SimpleTouchPad::Awake() {
    direction = glm::vec2(0.0f);
    touched = false;
}

void SimpleTouchPad::OnPointerDown(const PointerEventData& data) {
    if (touched) return;   // one finger at a time
    touched = true;
    pointerID = data.pointerId;
    origin = data.position;
}

void SimpleTouchPad::OnDrag(const PointerEventData& data) {
    if (!touched || data.pointerId != pointerID) return;
    const glm::vec2 delta = data.position - origin;
    const float len = glm::length(delta);
    // Back at the origin the length is zero, and dividing by it would give NaN.
    direction = len > 0.0f ? delta / len : glm::vec2(0.0f);
}

void SimpleTouchPad::OnPointerUp(const PointerEventData& data) {
    if (!touched || data.pointerId != pointerID) return;
    // Only the raw direction is cleared; the smoothed one eases back over later reads.
    direction = glm::vec2(0.0f);
    touched = false;
}

// Each call closes at most smoothing of the gap, so the result depends on how often it is read.
// With smoothing 0.25, going from (0, 0) to (1, 0) takes four reads.
glm::vec2 SimpleTouchPad::GetDirection() {
    const glm::vec2 delta = direction - smoothDirection;
    const float len = glm::length(delta);
    if (len <= smoothing || len == 0.0f)
        smoothDirection = direction;
    else
        smoothDirection += delta * (smoothing / len);
    return smoothDirection;
}

}  // namespace mt
