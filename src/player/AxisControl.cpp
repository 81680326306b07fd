#include "player/AxisControl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace mt {

void AxisControl::Awake() {
    m_HorizontalVirtualAxis.name = horizontalAxisName;
    m_VerticalVirtualAxis.name = verticalAxisName;
}

// The joystick and the pad share axis names; whichever is shown holds them in the registry.
void AxisControl::OnEnable() {
    m_HorizontalVirtualAxis.Register();
    m_VerticalVirtualAxis.Register();
}

void AxisControl::OnDisable() {
    pointerHeld_ = false;
    keysSteering_ = false;
    m_HorizontalVirtualAxis.Remove();
    m_VerticalVirtualAxis.Remove();
}

void AxisControl::Start() {
    SetStartPosition();
    // Measured on screen, like the pointer: at every screen size the part travels a third of
    // the control's width.
    const ui::RectTransform* rect = GetComponent<ui::RectTransform>();
    int width = rect ? int(rect->screenRect().width()) : 0;
    MovementRange = width / 3;
}

void AxisControl::Update() {
    // A finger that vanished without a release (the press's object was hidden meanwhile).
    if (pointerHeld_ && !Input::GetPointer()) pointerHeld_ = false;
    if (pointerHeld_) return;
    glm::vec2 direction = Input::keyDirection();
    if (direction != glm::vec2(0.0f)) {
        // Not truncated like a finger's offset: a diagonal stays exactly unit length.
        glm::vec2 offset = direction * float(std::max(MovementRange, 0));
        if (ui::RectTransform* part = MovingPart()) part->SetPosition(glm::vec2(m_StartPos) + offset);
        UpdateVirtualAxes(offset);
        keysSteering_ = true;
        keyOffset_ = offset;
    } else if (keysSteering_) {
        ResetPosition();
    }
}

void AxisControl::OnPointerDown(const PointerEventData&) {
    pointerHeld_ = true;
    if (keysSteering_) ResetPosition();
}

void AxisControl::OnPointerUp(const PointerEventData&) {
    pointerHeld_ = false;
    ResetPosition();
}

void AxisControl::SetStartPosition() {
    // The control may move to the other corner while a key is held: rest is not the keyed spot.
    glm::vec2 keyed = keysSteering_ ? keyOffset_ : glm::vec2(0.0f);
    if (ui::RectTransform* part = MovingPart()) m_StartPos = glm::vec3(part->position() - keyed, 0.0f);
}

void AxisControl::ResetPosition() {
    if (ui::RectTransform* part = MovingPart()) part->SetPosition(glm::vec2(m_StartPos));
    UpdateVirtualAxes(glm::vec2(0.0f));
    keysSteering_ = false;
}

void AxisControl::MoveTo(glm::vec2 p) {
    glm::vec2 offset(std::trunc(p.x - m_StartPos.x), std::trunc(p.y - m_StartPos.y));
    float range = float(MovementRange);
    float length = glm::length(offset);
    if (length > range) offset *= range / length;
    if (ui::RectTransform* part = MovingPart()) part->SetPosition(glm::vec2(m_StartPos) + offset);
    UpdateVirtualAxes(offset);
}

// The offset is exactly where the part now stands relative to rest; reading it back from the
// layout would only add rounding at canvas scales other than 1.
void AxisControl::UpdateVirtualAxes(glm::vec2 offset) {
    if (MovementRange <= 0) offset = glm::vec2(0.0f);
    float range = MovementRange > 0 ? float(MovementRange) : 1.0f;
    m_HorizontalVirtualAxis.Update(offset.x / range);
    m_VerticalVirtualAxis.Update(offset.y / range);
}

}  // namespace mt
