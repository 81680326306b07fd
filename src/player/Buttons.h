#pragma once
#include "player/AxisControl.h"

namespace mt {

class GameObject;

// The on-screen direction pad: a behaviour on the pad; its indicator `spot` jumps toward the
// pressed point. Sliding the finger keeps the direction of the press; lifting it clears it.
class Buttons : public AxisControl {
    MT_COMPONENT(Buttons)
public:
    Buttons() = default;
    Buttons(const Buttons&) = default;

    Handle<GameObject> spot;   // the pad's indicator; set on the scene object

    ui::RectTransform* MovingPart() const override;

    void OnPointerDown(const PointerEventData& data) override;
    void RemapReferences(const CloneMap& map) override;
};

}  // namespace mt
