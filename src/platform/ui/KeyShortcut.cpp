/*
 * Turns a key press into a press of the Selectable on the same object; Key::Count leaves the
 * shortcut unassigned.
 */
#include "KeyShortcut.h"

#include "Selectable.h"
#include "UiModule.h"
#include "platform/engine/GameObject.h"

namespace mt::ui {

void KeyShortcut::Update() {
    if (key == Key::Count || !Input::GetKeyDown(key)) return;
    Selectable* widget = GetComponent<Selectable>();
    UiModule* ui = Engine::Current().FindModule<UiModule>();
    if (widget && ui && ui->Reachable(*widget)) ui->Press(*widget);
}

}  // namespace mt::ui
