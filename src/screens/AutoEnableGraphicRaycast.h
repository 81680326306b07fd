#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {
class GraphicRaycaster;
}

namespace mt {

// Keeps its panel's UI raycaster on: animations of the panel may switch it off on the way out,
// and a panel shown again must take taps at once.
class AutoEnableGraphicRaycast : public Behaviour {
    MT_COMPONENT(AutoEnableGraphicRaycast)
public:
    Handle<ui::GraphicRaycaster> raycaster;   // on the same object, taken when created

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    void EnableRaycaster();
};

}  // namespace mt
