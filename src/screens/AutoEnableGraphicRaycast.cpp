/*
 * Looks up the raycaster once on waking and switches it on at both start and enable; without one
 * on the object, nothing happens.
 */
#include "screens/AutoEnableGraphicRaycast.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace mt {

void AutoEnableGraphicRaycast::Awake() { raycaster = GetComponent<ui::GraphicRaycaster>(); }

void AutoEnableGraphicRaycast::Start() { EnableRaycaster(); }

void AutoEnableGraphicRaycast::OnEnable() { EnableRaycaster(); }

void AutoEnableGraphicRaycast::EnableRaycaster() {
    if (raycaster) raycaster->SetEnabled(true);
}

}  // namespace mt
