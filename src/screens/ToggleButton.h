#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {
class Button;
struct Sprite;
}  // namespace mt::ui

namespace mt {

// A button that shows an on or an off picture (the main menu's cloud switch). When selfHandled
// it flips itself on pointer down; whoever handles its click may then set the state it really
// ended in.
class ToggleButton : public Behaviour {
    MT_COMPONENT(ToggleButton)
public:
    std::shared_ptr<ui::Sprite> onSprite;
    std::shared_ptr<ui::Sprite> offSprite;
    bool state = true;
    bool selfHandled = true;
    Handle<ui::Button> button;   // on the same object, taken when created

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;

    void SetOnState();
    void SetOffState();

private:
    void ShowState();
};

}  // namespace mt
