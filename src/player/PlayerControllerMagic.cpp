/*
 * Grants the shield, the water protection and the map, and uses the map up. Each Give method goes
 * through Grant, which shows the burst, triggers the animation, runs the matching Activate method
 * and starts the timer that hides the burst. An active magic lives in two places that must agree:
 * the amount in PlayerHealth and the flag in GameManager.
 */
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "player/MagicPlace.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt {

namespace {

// One granting: the burst and its sound, the granting animation, the magic itself, and the burst
// hidden again when the animation is over.
void Grant(PlayerController& pc, int trigger, const char* triggerName, void (PlayerController::*activate)(),
           float wait) {
    pc.ActivateMagicEffect();
    // Without HashIDs the callers pass 0 as the trigger; it is not used then, because the id is
    // worked out from the name instead.
    if (pc.magicAnimator) pc.magicAnimator->SetTrigger(pc.hash ? trigger : Animator::StringToHash(triggerName));
    (pc.*activate)();
    // Starts a timer and returns at once, so the magic is already active while the animation
    // plays.
    pc.DeactivateMagicEffect(wait);
}

void ShowMagic(GameObject* icon, ui::Slider* slider, float total) {
    if (icon) icon->SetActive(true);
    if (slider) slider->SetValue(total);
}

void SwitchPlaceOff(MagicPlace* place) {
    if (place) place->ActivateEffect(false);
}

// The source may have been enabled just before this in ActivateMagicEffect; playing waits until
// the next frame. It is held by a Handle and looked up again after the wait, since it may be gone
// by then.
Sequence PlayNextFrame(Handle<AudioSource> source) {
    co_await NextFrame();
    if (AudioSource* s = source.get()) s->Play();
}

Sequence HideAfter(Handle<GameObject> object, float seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* o = object.get()) o->SetActive(false);
}

}  // namespace

void PlayerController::GiveShield() {
    Grant(*this, hash ? hash->magicDefenceTrigger : 0, "MagicDefence", &PlayerController::ActivateDefence, waitDefence);
}

void PlayerController::GiveWaterProtection() {
    Grant(*this, hash ? hash->magicWaterTrigger : 0, "MagicWater", &PlayerController::ActivateWaterProtection,
          waitWater);
}

void PlayerController::GiveMap() {
    Grant(*this, hash ? hash->magicMapTrigger : 0, "MagicMap", &PlayerController::ActivateMap, waitMap);
}

// A grant always fills the magic up to its total, also while it is still active.
void PlayerController::ActivateDefence() {
    ShowMagic(defenceIcon, defenceSlider, Constants::DEFENCE_TOTAL);
    // Assigned, not added: a shield worn down to 3 goes back to the total, and an amount left
    // below zero by the last hit is not carried over.
    if (playerHealth) playerHealth->currentDefense = Constants::DEFENCE_TOTAL;
    if (GM) GM->defenceActive = true;
    SwitchPlaceOff(magicPlace);
}

void PlayerController::ActivateWaterProtection() {
    ShowMagic(waterIcon, waterSlider, Constants::WATER_TOTAL);
    if (playerHealth) playerHealth->currentWater = Constants::WATER_TOTAL;
    if (GM) GM->waterActive = true;
    SwitchPlaceOff(magicPlace);
}

void PlayerController::ActivateMap() {
    // The map is the one magic with a button of its own; DecreaseMap hides it again together with
    // the icon.
    if (mapButton) mapButton->SetActive(true);
    ShowMagic(mapIcon, mapSlider, Constants::MAP_TOTAL);
    if (playerHealth) playerHealth->currentMap = Constants::MAP_TOTAL;
    if (GM) GM->mapActive = true;
    SwitchPlaceOff(magicPlace);
}

void PlayerController::ActivateMagicEffect() {
    if (magicEffect) magicEffect->SetActive(true);
    if (magicAudio) magicAudio->SetEnabled(true);
    PlayMagicAudio();
}

SequenceRef PlayerController::PlayMagicAudio() { return StartSequence(PlayNextFrame(Handle<AudioSource>(magicAudio))); }

SequenceRef PlayerController::DeactivateMagicEffect(float wait) {
    return StartSequence(HideAfter(Handle<GameObject>(magicEffect), wait));
}

// The view that uses up the last of the map still opens: a full map opens ten times.
void PlayerHealth::DecreaseMap(float amount) {
    if (!GM || !GM->mapActive) return;
    // The amount may end below zero: 5 left and a cost of 10 gives -5, which ends the map just as
    // an exact 0 does.
    currentMap -= amount;
    if (mapSlider) mapSlider->SetValue(currentMap);
    if (currentMap <= 0.0f) {
        GM->mapActive = false;
        if (mapIcon) mapIcon->SetActive(false);
        if (mapButton) mapButton->SetActive(false);
    }
}

}  // namespace mt
