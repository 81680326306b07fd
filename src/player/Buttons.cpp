#include "player/Buttons.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace mt {

ui::RectTransform* Buttons::MovingPart() const {
    GameObject* s = spot.get();
    return s ? s->GetComponent<ui::RectTransform>() : nullptr;
}

// The direction is taken at the press; drags are ignored until the finger lifts.
void Buttons::OnPointerDown(const PointerEventData& data) {
    AxisControl::OnPointerDown(data);
    MoveTo(data.position);
}

void Buttons::RemapReferences(const CloneMap& map) { spot = map.Remap(spot.get()); }

}  // namespace mt
