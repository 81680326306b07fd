/*
 * Stops and restarts a level through the time scale, set by short sequences, and hides or shows
 * the on-screen controls around each stop. Waits count game seconds, so order matters: the map
 * view waits for its clip before stopping time on the way in, and restarts time before waiting on
 * the way out. References to pending stops are kept so that closing the menu or the map can cancel
 * them. Once a scene load has begun, Update shows its progress and ignores the keys.
 */
#include "screens/PauseManager.h"

#include <cmath>
#include <string>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Text.h"
#include "player/Buttons.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt {

namespace {
void Show(const Handle<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->SetActive(on);
}
void SetCaption(const Handle<ui::Text>& caption, int messageId) {
    if (ui::Text* t = caption.get()) t->text = GameManager::Text(messageId);
}
}  // namespace

void PauseManager::Awake() {
    GM = GameManager::Instance();
    if (player) playerController = player->GetComponent<PlayerController>();
    if (mainCamera) mainCameraBlur = mainCamera->GetComponent<BlurEffect>();
    if (buttons) buttonsScript = buttons->GetComponentInChildren<Buttons>(true);
    if (joyStick) joystickScript = joyStick->GetComponentInChildren<Joystick>(true);
    halfWait = 0.5f;
    zeroWait = 0.0f;
    // Without a clip the wait is 0, and the map then opens and closes after the same short wait as
    // zeroWait.
    mapClipWait = mapClip ? mapClip->length() : 0.0f;
}

void PauseManager::Start() { SetTexts(); }

void PauseManager::SetTexts() {
    SetCaption(pauseCaption, Messages::PAUSED);
    SetCaption(continueCaption, Messages::CONTINUE);
    SetCaption(restartCaption, Messages::RESTART);
    SetCaption(exitCaption, Messages::EXIT);
    SetCaption(musicCaption, Messages::MUSIC_VOLUME);
    SetCaption(effectsCaption, Messages::EFFECTS_VOLUME);
    SetCaption(controlCaption, Messages::CONTROL_TYPE);
    SetCaption(touchCaption, Messages::TOUCHPAD);
    SetCaption(joyCaption, Messages::JOYSTICK);
    SetCaption(gyroCaption, Messages::GYROSCOPE);
    SetCaption(buttonsCaption, Messages::BUTTONS);
    SetCaption(leftCaption, Messages::LEFT);
    SetCaption(rightCaption, Messages::RIGHT);
    SetCaption(soundCaption, Messages::SOUND);
}

void PauseManager::Update() {
    if (loading) {
        if (!async) return;
        // Rounded down to a whole percentage: a progress of 0.376 gives 37. The text changes when
        // that number passes the highest one shown, so the display cannot run backwards.
        int p = int(std::floor(async->progress() * 100.0f));
        currProgress = p;
        if (p > progress) {
            progress = p;
            if (preloadText) preloadText->text = std::to_string(p) + " %";
        }
        return;
    }
    // Back, P and the gamepad's Start open the menu and close it again; over the map view
    // they close the view. They open it only while its button is shown, as a tap could: not
    // before play starts, over the first level's control choice or over a level that failed.
    if (!Input::GetKeyDown(Key::Back) && !Input::GetKeyDown(Key::P)) return;
    if (photoPanel && photoPanel->activeSelf()) return;
    // The menu is tested before the map view and the pause button, so with the menu open a key
    // press closes it and does nothing else.
    if (settings && settings->activeSelf()) Continue();
    else if (mapUI && mapUI->activeSelf()) {
        // A press during the closing clip still finds the map camera on and gets this far;
        // DisableMap then returns the sequence already running.
        if (!mapCamera || !mapCamera->gameObject().activeSelf()) return;
        DisableMap();
    } else if (pauseButton && pauseButton->activeInHierarchy())
        PauseGame();
    else
        return;
    // Reached after a branch that acted; the returns above keep an ignored key from raising the
    // event.
    onKeyAction.Invoke();
}

void PauseManager::PauseGame() {
    // With the menu already up, a second call would start another half-second stop and overwrite
    // the reference to the first, which closing could then no longer cancel.
    if (settings && settings->activeSelf()) return;
    if (playerController) {
        playerController->EnableFaceCamera(false);
        playerController->SetCameraButtonActive(0.0f, false);
        playerController->paused = true;
        // A paused step never stops the rolling noise: it would loop on under the menu.
        playerController->RollSound(false);
    }
    ActivateSettings(true);
}

void PauseManager::ActivateSettings(bool val) {
    Show(settings, val);
    if (val) {
        EnableAllUI(false);
        EnableUIElements(false);
        ResetControls();
        SetCameraBlur(true);
        // The reference is kept for the closing path. If the menu is closed after 0.3 s, this stop
        // would otherwise still arrive at 0.5 s, after the scale had gone back to 1.
        menuPause_ = Pause(true, halfWait);
        return;
    }
    // A menu closed within its half second must not stop the game behind the player's back.
    if (menuPause_.running()) StopSequence(menuPause_);
    menuPause_ = {};
    SetCameraBlur(false);
    // The wait must be zero here: a longer one, counted in game seconds, could not run out while
    // the scale is 0.
    Pause(false, zeroWait);
    Settings().Save();
    // The settings panel may have changed the control method while the menu was open, so the
    // player sets up its input again before it is released.
    if (playerController) {
        playerController->setInputType();
        playerController->paused = false;
    }
    EnableUIElements(true);
}

void PauseManager::Continue() { ActivateSettings(false); }

void PauseManager::ReloadLevel() { StartLoading(true); }

void PauseManager::QuitLevel() { StartLoading(false); }

void PauseManager::StartLoading(bool reload) {
    // A second tap on restart or exit must not start another load over the first.
    if (loading) return;
    // Closing the menu first also saves the settings and cancels a stop still pending, which would
    // otherwise freeze the game during the load.
    ActivateSettings(false);
    // The restart begun by ActivateSettings takes effect after its wait; this one applies at once.
    Time::SetTimeScale(1.0f);
    Show(preloadPanel, true);
    loading = true;
    async = SceneManager::LoadSceneAsync(reload ? SceneManager::activeSceneName() : Constants::SCENE_MAP);
}

void PauseManager::EnableAllUI(bool var) {
    // Just the controls of the current input type are switched; those of the other types keep
    // their state. Without a game manager the touch controls are assumed.
    switch (GM ? GM->inputType : Constants::INPUT_TYPE_TOUCH) {
        case Constants::INPUT_TYPE_TOUCH:
            Show(directionalSpot, var);
            Show(directionLine, var);
            break;
        case Constants::INPUT_TYPE_JOYSTICK:
            Show(joyStick, var);
            break;
        case Constants::INPUT_TYPE_BUTTONS:
            Show(buttons, var);
            break;
        default:   // tilt has nothing on the screen
            break;
    }
}

void PauseManager::EnableUIElements(bool var) {
    Show(UI_Panel, var);
    Show(pauseButton, var);
    Show(photoButton, var);
    // The map button comes back only while the game manager has the map active, so showing the
    // other elements does not reveal it too early.
    if (var) {
        if (GM && GM->mapActive) Show(mapButton, true);
    } else if (mapButton && mapButton->activeSelf()) {
        Show(mapButton, false);
    }
}

void PauseManager::SetCameraBlur(bool val) {
    if (mainCameraBlur) mainCameraBlur->SetEnabled(val);
}

void PauseManager::PauseAllInGame(bool val) {
    if (val) {
        EnableAllUI(false);
        EnableUIElements(false);
        ResetControls();
        // Unlike the menu, this stop has no blur and no half second of running on.
        Pause(true, zeroWait);
    } else {
        EnableAllUI(true);
        EnableUIElements(true);
        Pause(false, zeroWait);
    }
}

void PauseManager::MapButtonClicked() {
    // The map camera's own state tells whether the view is open, and it stays on until the closing
    // clip has run.
    if (mapCamera && mapCamera->gameObject().activeSelf()) DisableMap();
    else EnableMap();
}

void PauseManager::CheatLevel() {
    if (!player || !exit) return;
    glm::vec3 e = exit->transform().position();
    glm::vec3 p = player->transform().position();
    // Puts the player beside the exit at the player's own height: with the exit at x 10, z 5 and
    // the player at y 0.5, the new place is (8, 0.5, 6).
    player->transform().SetPosition(glm::vec3(e.x - 2.0f, p.y, e.z + 1.0f));
}

SequenceRef PauseManager::Pause(bool pause, float wait) { return StartSequence(PauseSequence(pause, wait)); }

SequenceRef PauseManager::EnableMap() { return mapOpen_ = StartSequence(EnableMapSequence()); }

// Closed while it still fades in, the view must not stop the game once it has gone; asked to
// close twice, it goes out once.
SequenceRef PauseManager::DisableMap() {
    if (mapClose_.running()) return mapClose_;
    // Which one is pending depends on the moment: mapOpen_ runs while the clip plays, and
    // mapPause_ for the short wait after it. Either could set the scale to 0 after the close has
    // set it to 1.
    for (SequenceRef* pending : {&mapOpen_, &mapPause_})
        if (pending->running()) StopSequence(*pending);
    return mapClose_ = StartSequence(DisableMapSequence());
}

Sequence PauseManager::PauseSequence(bool pause, float wait) {
    co_await WaitSeconds(wait);
    Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

Sequence PauseManager::EnableMapSequence() {
    SetGroupsActive(false);
    if (playerHealth) playerHealth->DecreaseMap(Constants::MAP_DELTA);
    Show(mapEffect, true);
    if (playerController) playerController->fixeUpdate = false;
    EnableAllUI(false);
    ResetControls();
    if (playerController) playerController->RollSound(false);
    EnableUIElements(false);
    Show(mapUI, true);
    if (mainCamera) mainCamera->gameObject().SetActive(false);
    if (mapCamera) mapCamera->gameObject().SetActive(true);
    // Time has to keep running here, since the clip's length is waited for in game seconds; the
    // stop comes after it.
    co_await WaitSeconds(mapClipWait);
    mapPause_ = Pause(true, zeroWait);
}

Sequence PauseManager::DisableMapSequence() {
    Show(mapEffect, false);
    // Time restarts before the wait below, which could not run out at scale 0.
    Pause(false, zeroWait);
    // Without the ID table the trigger's hash is worked out from its name.
    if (mapAnim) mapAnim->SetTrigger(hash ? hash->mapOutTrigger : Animator::StringToHash("MapOut"));
    co_await WaitSeconds(mapClipWait);
    if (mapCamera) mapCamera->gameObject().SetActive(false);
    SetGroupsActive(true);
    if (mainCamera) mainCamera->gameObject().SetActive(true);
    if (playerController) {
        playerController->setInputType();
        playerController->paused = false;
    }
    EnableUIElements(true);
    Show(mapUI, false);
    // Released last, once the main camera and the level's groups are back; EnableMapSequence
    // cleared it.
    if (playerController) playerController->fixeUpdate = true;
}

void PauseManager::ResetControls() {
    if (joystickScript) joystickScript->ResetPosition();
    if (buttonsScript) buttonsScript->ResetPosition();
}

void PauseManager::SetGroupsActive(bool active) {
    Show(flowers, active);
    Show(grasses, active);
    Show(foods, active);
}

}  // namespace mt
