/*
 * Connects the settings controls to the game manager in both directions. Start copies the stored
 * values into the sliders and toggles, and from then on the handlers write each change back at
 * once. The control method decides whether the left and right toggles can be used: joystick and
 * buttons enable them, touch and gyroscope disable them. Without a game manager both directions do
 * nothing.
 */
#include "screens/Settings.h"

#include <string>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Utilz.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace mt {

void Settings::Awake() { GM = GameManager::Instance(); }

void Settings::Start() {
    if (!GM) return;
    // Setting the controls raises their handlers, which write the same values back.
    for (ui::Slider* s : {musicSlider.get(), sfxSlider.get()})
        if (s) s->SetRange(Constants::MIN_VOLUME, Constants::MAX_VOLUME);
    if (musicSlider) musicSlider->SetValue(GM->musicVolume);
    if (sfxSlider) sfxSlider->SetValue(GM->sfxVolume);
    if (soundToggle) soundToggle->SetIsOn(GM->IsSoundEnabled());

    auto set = [](Handle<ui::Toggle>& t, bool on) {
        if (t) t->SetIsOn(on);
    };
    // The joystick and buttons cases do not touch the side toggles: switching their own toggle on
    // raises ToggleJoystick or ToggleButtons, which enables them. Touch and gyroscope disable them
    // here directly.
    switch (GM->inputType) {
        case Constants::INPUT_TYPE_TOUCH:
            set(gyroToggle, false), set(touchToggle, true), set(buttonsToggle, false), set(joystickToggle, false);
            EnableSideToggles(false);
            break;
        case Constants::INPUT_TYPE_JOYSTICK:
            set(gyroToggle, false), set(touchToggle, false), set(joystickToggle, true), set(buttonsToggle, false);
            break;
        case Constants::INPUT_TYPE_GYRO:
            set(gyroToggle, true), set(touchToggle, false), set(buttonsToggle, false), set(joystickToggle, false);
            EnableSideToggles(false);
            break;
        case Constants::INPUT_TYPE_BUTTONS:
            set(gyroToggle, false), set(touchToggle, false), set(joystickToggle, false), set(buttonsToggle, true);
            break;
        default: break;
    }
    // A side is stored for these two methods' use, so it is shown for them alone. A position that
    // is neither left nor right leaves both toggles as they stand.
    if (GM->inputType == Constants::INPUT_TYPE_JOYSTICK || GM->inputType == Constants::INPUT_TYPE_BUTTONS) {
        if (GM->inputPosition == Constants::INPUT_POS_LEFT)
            set(rightToggle, false), set(leftToggle, true);
        else if (GM->inputPosition == Constants::INPUT_POS_RIGHT)
            set(rightToggle, true), set(leftToggle, false);
    }
    // Done after the switch, so a stored gyroscope choice is still shown as chosen on a device
    // without the sensor, though its toggle is disabled.
    if (!Input::gyroscopeAvailable() && gyroToggle) Utilz::EnableToggle(*gyroToggle, false);
}

void Settings::SetMusicVol(float vol) {
    if (GM) GM->SetMusicVolume(vol);
}

void Settings::SetSfxVol(float vol) {
    if (GM) GM->SetSfxVolume(vol);
}

void Settings::EnableSound(bool val) {
    if (GM) GM->SetSoundEnabled(val);
}

// The handlers read the toggle itself: a toggle going off raises the same handler.
void Settings::ToggleTouch(bool) {
    // Changing from touch to joystick raises this handler too, with the touch toggle off. Without
    // the test it could write touch over the new choice.
    if (!GM || !touchToggle || !touchToggle->isOn()) return;
    GM->SetInputType(Constants::INPUT_TYPE_TOUCH);
    EnableSideToggles(false);
}

void Settings::ToggleGyro(bool) {
    if (!GM || !gyroToggle || !gyroToggle->isOn()) return;
    GM->SetInputType(Constants::INPUT_TYPE_GYRO);
    EnableSideToggles(false);
}

void Settings::ToggleJoystick(bool) {
    if (!GM) return;
    if (joystickToggle && joystickToggle->isOn()) {
        GM->SetInputType(Constants::INPUT_TYPE_JOYSTICK);
        EnableSideToggles(true);
    }
    // Logged for a toggle going off as well, so one change of method can leave two lines.
    Log::Info("ToggleJoystick - GM.GetInputType () = " + std::to_string(GM->GetInputType()));
}

void Settings::ToggleButtons(bool) {
    if (!GM) return;
    if (buttonsToggle && buttonsToggle->isOn()) {
        GM->SetInputType(Constants::INPUT_TYPE_BUTTONS);
        EnableSideToggles(true);
    }
    Log::Info("ToggleButtons - GM.GetInputType () = " + std::to_string(GM->GetInputType()));
}

void Settings::ToggleRight(bool) {
    // The side being switched off writes nothing; the one switched on stores the new position.
    if (GM && rightToggle && rightToggle->isOn()) GM->SetInputPosition(Constants::INPUT_POS_RIGHT);
}

void Settings::ToggleLeft(bool) {
    if (GM && leftToggle && leftToggle->isOn()) GM->SetInputPosition(Constants::INPUT_POS_LEFT);
}

void Settings::EnableSideToggles(bool enabled) {
    if (rightToggle) Utilz::EnableToggle(*rightToggle, enabled);
    if (leftToggle) Utilz::EnableToggle(*leftToggle, enabled);
}

}  // namespace mt
