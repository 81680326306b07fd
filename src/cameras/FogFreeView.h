#pragma once
#include "platform/engine/Component.h"

namespace mt {

// Lifts the scene's distance fog while its camera is switched on: the map view looks at the
// level from far above, where the forest's haze would hide everything.
class FogFreeView : public Behaviour {
    MT_COMPONENT(FogFreeView)
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool fogWas_ = false;
    bool lifted_ = false;
};

}  // namespace mt
