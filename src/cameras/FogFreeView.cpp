#include "cameras/FogFreeView.h"

#include "platform/render/Light.h"

namespace mt {

void FogFreeView::OnEnable() {
    fogWas_ = RenderSettings::fog;
    RenderSettings::fog = false;
    lifted_ = true;
}

void FogFreeView::OnDisable() {
    if (!lifted_) return;
    RenderSettings::fog = fogWas_;
    lifted_ = false;
}

}  // namespace mt
