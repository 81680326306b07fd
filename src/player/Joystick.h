#pragma once
#include "player/AxisControl.h"

namespace mt {

// The on-screen stick: a behaviour on the knob, which follows drags within MovementRange of
// its rest position. Pressing alone does nothing; releasing springs it back.
class Joystick : public AxisControl {
    MT_COMPONENT(Joystick)
public:
    Joystick() = default;
    Joystick(const Joystick&) = default;

    ui::RectTransform* MovingPart() const override;

    void OnDrag(const PointerEventData& data) override;
};

}  // namespace mt
