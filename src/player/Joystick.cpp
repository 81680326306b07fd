/*
 * Lets the stick's knob follow a drag by passing the pointer position to MoveTo.
 */
#include "player/Joystick.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace mt {

ui::RectTransform* Joystick::MovingPart() const { return GetComponent<ui::RectTransform>(); }

void Joystick::OnDrag(const PointerEventData& data) { MoveTo(data.position); }

}  // namespace mt
