#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Component.h"
#include "player/VirtualAxis.h"

namespace mt {

namespace ui {
class RectTransform;
}

// What the on-screen joystick and the direction pad share: a moving part that travels at most
// MovementRange screen units from its rest position, and two axes read from its offset.
// Positions are screen pixels, so the travel and the pointer are measured in the same units
// at every screen size.
class AxisControl : public Behaviour {
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    glm::vec3 m_StartPos{0.0f};
    int MovementRange = 100;
    VirtualAxis m_HorizontalVirtualAxis;
    VirtualAxis m_VerticalVirtualAxis;

    float GetHorizontal() const { return m_HorizontalVirtualAxis.GetValue(); }
    float GetVertical() const { return m_VerticalVirtualAxis.GetValue(); }
    // Rest position := where the moving part is now.
    void SetStartPosition();
    // Moving part back to rest; the axes go back to 0 with it, so a control hidden mid-drag
    // (pause menu, map view) does not keep steering once it is shown again.
    void ResetPosition();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // Desktop: the arrow keys, WASD and a gamepad move the part as a finger would, so the
    // screen shows what steers; a finger or the mouse holding the control wins over them.
    void Update() override;
    // Held from the press to the release; the release springs the part back.
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // The part that moves: the knob itself for the joystick, the indicator for the pad.
    virtual ui::RectTransform* MovingPart() const = 0;

protected:
    AxisControl() = default;
    AxisControl(const AxisControl&) = default;

    // Places the moving part toward screen point p, clamped to the range, and sets the axes.
    void MoveTo(glm::vec2 p);
    void UpdateVirtualAxes(glm::vec2 offset);

private:
    bool pointerHeld_ = false;
    bool keysSteering_ = false;   // the part stands keyOffset_ from rest, where the keys put it
    glm::vec2 keyOffset_{0.0f};
};

}  // namespace mt
