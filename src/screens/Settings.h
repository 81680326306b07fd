#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {
class Slider;
class Toggle;
}  // namespace mt::ui

namespace mt {

class GameManager;

// The settings panel of the main menu and of the pause menu: volumes, sound, control method and
// its side. Every change goes straight to the game manager; the screen that closes the panel
// flushes the store.
//
// The settings store's accessor mt::Settings() shares this name: inside namespace mt the
// unqualified name means the function, so refer to this class as `class Settings` there.
class Settings : public Behaviour {
    MT_COMPONENT(Settings)
public:
    Handle<ui::Slider> musicSlider;
    Handle<ui::Slider> sfxSlider;
    Handle<ui::Toggle> soundToggle;   // on while the game's sound is on
    Handle<ui::Toggle> touchToggle;
    Handle<ui::Toggle> joystickToggle;
    Handle<ui::Toggle> gyroToggle;
    Handle<ui::Toggle> buttonsToggle;
    Handle<ui::Toggle> rightToggle;
    Handle<ui::Toggle> leftToggle;
    GameManager* GM = nullptr;

    void Awake() override;
    void Start() override;

    // Bound to the controls' value changes.
    void SetMusicVol(float vol);
    void SetSfxVol(float vol);
    void EnableSound(bool val);
    void ToggleTouch(bool);
    void ToggleGyro(bool);
    void ToggleJoystick(bool);
    void ToggleButtons(bool);
    void ToggleRight(bool);
    void ToggleLeft(bool);

private:
    void EnableSideToggles(bool enabled);
};

}  // namespace mt
