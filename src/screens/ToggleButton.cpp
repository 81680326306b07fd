/*
 * Keeps an on/off state and shows it by swapping the button's picture, whether the state came from
 * a press or from a caller.
 */
#include "screens/ToggleButton.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace mt {

void ToggleButton::Awake() { button = GetComponent<ui::Button>(); }

void ToggleButton::OnPointerDown(const PointerEventData&) {
    if (!selfHandled) return;
    if (button && !button->IsInteractable()) return;
    state = !state;
    ShowState();
}

void ToggleButton::SetOnState() {
    state = true;
    ShowState();
}

void ToggleButton::SetOffState() {
    state = false;
    ShowState();
}

void ToggleButton::ShowState() {
    if (!button) return;
    // The button's target graphic is preferred, then one on this object; anything but an Image
    // keeps its look.
    ui::Graphic* target = button->targetGraphic ? button->targetGraphic.get() : GetComponent<ui::Graphic>();
    if (auto* image = dynamic_cast<ui::Image*>(target)) image->sprite = state ? onSprite : offSprite;
}

}  // namespace mt
