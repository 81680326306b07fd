#include "cameras/FogFreeView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Light.h"

namespace mt {

void FogFreeView::OnEnable() {
    fogWas_ = RenderSettings::Current().fog;
    RenderSettings::Current().fog = false;
    lifted_ = true;
}

void FogFreeView::OnDisable() {
    if (!lifted_) return;
    lifted_ = false;
    // Switched off by its scene going away (quitting the level from the map view): the next
    // scene has set its own lighting by now, and the level's fog must not come back over it.
    const bool sceneGoing = !Engine::HasCurrent() || Engine::Current().currentScene() != gameObject().scene();
    if (!sceneGoing) RenderSettings::Current().fog = fogWas_;
}

}  // namespace mt
