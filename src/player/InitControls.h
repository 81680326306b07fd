#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class BlurEffect;
class GameManager;
class GameObject;
class PlayerController;
namespace ui {
class Toggle;
}

// The first-level panel on which the player picks a control method before the level-1 tour.
// A behaviour on the level's UI.
class InitControls : public Behaviour {
    MT_COMPONENT(InitControls)
public:
    // Set on the scene object; the four toggles share one toggle group on the panel.
    Handle<ui::Toggle> touchToggle;
    Handle<ui::Toggle> joystickToggle;
    Handle<ui::Toggle> buttonsToggle;
    Handle<ui::Toggle> gyroToggle;
    Handle<GameObject> initControlsPanel;
    Handle<GameObject> player;         // the object tagged "Player" if unset
    Handle<GameObject> mainUI;
    Handle<GameObject> pauseButton;

    // Found when created.
    Handle<GameManager> GM;
    Handle<PlayerController> playerController;
    Handle<BlurEffect> mainCameraBlur;

    // Change handlers of the toggles; the argument is ignored, the toggle's own state counts.
    void ToggleTouch(bool val);
    void ToggleJoystick(bool val);
    void ToggleButtons(bool val);
    void ToggleGyro(bool val);
    // The panel's confirm button.
    void OKButton();
    // false: panel, blur and face camera on, level UI off; true: the reverse.
    void enableUI(bool val);

    void Awake() override;
    void Start() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void StoreIfOn(const ui::Toggle* toggle, int inputType);
};

}  // namespace mt
