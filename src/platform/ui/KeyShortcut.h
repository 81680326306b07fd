#pragma once
#include "platform/input/Input.h"
#include "platform/engine/Component.h"

namespace mt::ui {

// Presses the widget on its object when a key goes down, while the player could press it by hand
// (shown, interactable, not under a modal panel): the photo and map buttons of a level.
class KeyShortcut : public Behaviour {
    MT_COMPONENT(KeyShortcut)
public:
    KeyShortcut() = default;
    KeyShortcut(const KeyShortcut&) = default;

    Key key = Key::Count;

    void Update() override;
};

}  // namespace mt::ui
