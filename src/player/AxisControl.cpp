#include "player/AxisControl.h"

#include <cmath>

#include "platform/engine/GameObject.h"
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

void AxisControl::SetStartPosition() {
    if (ui::RectTransform* part = MovingPart()) m_StartPos = glm::vec3(part->position(), 0.0f);
}

void AxisControl::ResetPosition() {
    if (ui::RectTransform* part = MovingPart()) part->SetPosition(glm::vec2(m_StartPos));
    UpdateVirtualAxes(glm::vec2(0.0f));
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
