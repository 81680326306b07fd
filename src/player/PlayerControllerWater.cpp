/*
 * Decides what happens when the character touches a swamp or a river, and keeps the flags for
 * touching a shore. With water protection, EnterWater pays for the touch and throws the character
 * forward out of the water. Without it, the character is stopped, a swimming flag is set, and Sink
 * follows after a delay and hands over to PlayerHealth for drowning.
 */
#include <algorithm>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt {

namespace {

// Swamps and rivers differ only in the swimming flag they set.
void EnterWater(PlayerController& pc, bool& swimmingFlag) {
    // The character already swims and sinks in some water: drifting on into the next river
    // segment must not start a second sinking and a second drowning.
    if (pc.swimmingInSwamp || pc.swimmingInRiver) return;

    if (pc.waterEffect) pc.waterEffect->SetActive(true);

    if (pc.GM && pc.GM->waterActive) {
        // Starts the timer that hides the splash, which therefore stays visible for
        // waitWaterEffect seconds during the jump.
        pc.StopWaterEffect();
        // The touch that uses up the last protection still ends in the jump below, because
        // waterActive was tested before paying. The next touch sinks the character.
        if (pc.playerHealth) pc.playerHealth->DecreaseWaterProtection(Constants::WATER_DELTA);
        const glm::vec3 forward = pc.transform().forward();
        pc.JumpOffWater(Constants::JUMP_WATER_FORCE, forward.x, forward.z, pc.transform().rotation());
        return;
    }

    pc.RollSound(false);
    pc.ResetRotation();
    if (pc.rigid) {
        // Clears the speed left from rolling, so that the character does not glide on through the
        // water until Sink makes it kinematic.
        pc.rigid->SetVelocity(glm::vec3(0.0f));
        pc.rigid->SetFreezeRotation(true);
    }
    if (pc.anim) pc.anim->SetTrigger(pc.hash ? pc.hash->swimSwampTrigger : Animator::StringToHash("Swimming"));
    swimmingFlag = true;   // locks the controls from the next physics step on
    pc.SinkInWater(PlayerController::sinkDelay);
}

Sequence HideAfter(Handle<GameObject> object, float seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* o = object.get()) o->SetActive(false);
}

Sequence Sink(PlayerController* pc, float delayTime) {
    co_await WaitSeconds(delayTime);
    pc->SetKinematic(true);
    const glm::vec3 p = pc->transform().position();
    const glm::vec3 bottom(p.x, PlayerController::sinkDepth, p.z);
    // The cap at 1 keeps the move from going past sinkDepth. A frame of 0.004 s covers 0.4 of the
    // way; from 0.01 s on, the character is at full depth in this one step.
    pc->transform().SetPosition(glm::mix(p, bottom, std::min(1.0f, 100.0f * Time::deltaTime())));
    if (pc->audio && pc->water) {
        pc->audio->clip = pc->water;
        pc->audio->Play();
    }
    // Drowning takes effect 0.5 s later, and the game over scene loads 3.5 s after that.
    if (pc->playerHealth) pc->playerHealth->DrownInWater(0.5f);
}

}  // namespace

void PlayerController::SwimInSwamp() { EnterWater(*this, swimmingInSwamp); }

void PlayerController::SwimInRiver() { EnterWater(*this, swimmingInRiver); }

void PlayerController::JumpOffWater(float power, float dirX, float dirZ, glm::quat /*rotation*/) {
    if (rigid) {
        rigid->AddForce(glm::vec3(power * dirX, power, power * dirZ), ForceMode::Force);
        rigid->AddTorque(transform().up() * 0.5f, ForceMode::Force);
    }
    ResetInput();
}

SequenceRef PlayerController::StopWaterEffect() { return StartSequence(HideAfter(Handle<GameObject>(waterEffect), waitWaterEffect)); }

SequenceRef PlayerController::SinkInWater(float delayTime) { return StartSequence(Sink(this, delayTime)); }

// True means the left shore. Each call only adds its flag, so both can be set at once until
// movedFromShore clears them together.
void PlayerController::moveFromShore(bool leftOrRight) {
    if (leftOrRight)
        touchingLeftShore = true;
    else
        touchingRightShore = true;
}

void PlayerController::movedFromShore() {
    touchingLeftShore = false;
    touchingRightShore = false;
}

void PlayerHealth::DecreaseWaterProtection(float amount) {
    if (!GM || !GM->waterActive) return;
    currentWater -= amount;
    if (waterSlider) waterSlider->SetValue(currentWater);
    if (currentWater <= 0.0f) {
        GM->waterActive = false;
        if (waterIcon) waterIcon->SetActive(false);
    }
}

}  // namespace mt
