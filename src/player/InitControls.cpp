/*
 * Runs the choice of a control method on level 1 and stays out of the way on other levels. Awake
 * finds the collaborators and wires the toggles, Start opens the panel, each toggle that goes on
 * passes its input type to the GameManager, and OKButton closes the panel and moves on to the
 * target view. Missing objects are skipped through null checks.
 */
#include "player/InitControls.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Tags.h"
#include "core/Utilz.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/services/SettingsStore.h"
#include "player/CharacterHooks.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerController.h"

namespace mt {

void InitControls::Awake() {
    GM = GameManager::Instance();
    if (!player) player = GameObject::FindWithTag(Tags::player);
    if (GameObject* p = player.get()) playerController = p->GetComponent<PlayerController>();
    if (Camera* cam = Camera::main()) mainCameraBlur = cam->GetComponent<BlurEffect>();
    auto wire = [this](const Handle<ui::Toggle>& toggle, void (InitControls::*handler)(bool)) {
        // The listener holds a bare this, so the component has to live as long as its toggles can
        // still change.
        if (ui::Toggle* t = toggle.get()) t->onValueChanged.AddListener([this, handler](bool on) { (this->*handler)(on); });
    };
    wire(touchToggle, &InitControls::ToggleTouch);
    wire(joystickToggle, &InitControls::ToggleJoystick);
    wire(buttonsToggle, &InitControls::ToggleButtons);
    wire(gyroToggle, &InitControls::ToggleGyro);
}

// Relies on Awake having filled GM and playerController. Without a GameManager the level counts as
// not the first, and the character is not held back.
void InitControls::Start() {
    GameManager* gm = GM.get();
    PlayerController* pc = playerController.get();
    if (gm && gm->currLevel == 1) {
        enableUI(false);
        // The character waits until the tour after the choice is over.
        if (pc) pc->firstLevel = true;
        // A toggle that is already on needs no change to be chosen, so its type is stored here;
        // otherwise confirming at once would leave touch unrecorded.
        if (ui::Toggle* t = touchToggle.get()) ToggleTouch(t->isOn());
        if (!Input::gyroscopeAvailable())
            if (ui::Toggle* t = gyroToggle.get()) Utilz::EnableToggle(*t, false);
    } else if (pc) {
        pc->firstLevel = false;
    }
}

void InitControls::ToggleTouch(bool) { StoreIfOn(touchToggle.get(), Constants::INPUT_TYPE_TOUCH); }
void InitControls::ToggleJoystick(bool) { StoreIfOn(joystickToggle.get(), Constants::INPUT_TYPE_JOYSTICK); }
void InitControls::ToggleButtons(bool) { StoreIfOn(buttonsToggle.get(), Constants::INPUT_TYPE_BUTTONS); }
void InitControls::ToggleGyro(bool) { StoreIfOn(gyroToggle.get(), Constants::INPUT_TYPE_GYRO); }

// Moving from touch to gyro changes two toggles. The one going off finds isOn false and stores
// nothing, so whichever handler runs last, the gyro type is what remains.
void InitControls::StoreIfOn(const ui::Toggle* toggle, int inputType) {
    if (toggle && toggle->isOn())
        if (GameManager* gm = GM.get()) gm->SetInputType(inputType);
}

// The input type was already handed over when its toggle changed; this saves the settings, then
// brings the level UI back before the view of the target starts.
void InitControls::OKButton() {
    Settings().Save();
    enableUI(true);
    if (CharacterViews* views = MainCameraViews()) views->ShowTarget();
}

void InitControls::RemapReferences(const CloneMap& map) {
    touchToggle = map.Remap(touchToggle.get());
    joystickToggle = map.Remap(joystickToggle.get());
    buttonsToggle = map.Remap(buttonsToggle.get());
    gyroToggle = map.Remap(gyroToggle.get());
    initControlsPanel = map.Remap(initControlsPanel.get());
    player = map.Remap(player.get());
    mainUI = map.Remap(mainUI.get());
    pauseButton = map.Remap(pauseButton.get());
}

void InitControls::enableUI(bool val) {
    if (GameObject* panel = initControlsPanel.get()) panel->SetActive(!val);
    if (BlurEffect* blur = mainCameraBlur.get()) {
        blur->SetEnabled(!val);
        // The level waits behind the panel: one blurred picture of it is enough.
        blur->holdPicture = !val;
    }
    if (GameObject* ui = mainUI.get()) ui->SetActive(val);
    if (GameObject* pb = pauseButton.get()) pb->SetActive(val);
    if (PlayerController* pc = playerController.get()) pc->EnableFaceCamera(!val);
}

}  // namespace mt
