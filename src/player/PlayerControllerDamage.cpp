/*
 * Turns a hit by a bur, a bear or a wolf into a sound, a push and a call to PlayerHealth. Each of
 * the three entry points stops the rolling sound and resets the input. PlayerHealth can call back
 * before its TakeDamage returns: a killing blow runs SetIdle on this controller.
 */
#include <glm/glm.hpp>

#include "core/Constants.h"
#include "core/HashIDs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt {

void PlayerController::TakeDamage(float damageAmount, float healthAmount) {
    // Still recovering from an earlier bur or wolf hit: a bur cannot hurt twice in one stumble.
    if (tookDamage) return;
    RollSound(false);
    Rotation(moveHorizontal, moveVertical);
    if (rigid) rigid->SetFreezeRotation(true);
    OuchSound();
    if (anim && hash) anim->SetTrigger(hash->damageTrigger);

    // The push works against the motion: velocity (3, 0, 4) with damageAmount 10 gives (-6, 0,
    // -8). Below a speed of 0.00001 there is no usable direction to normalize, so the push is left
    // out.
    glm::vec3 vel = getVelocity();
    if (rigid && glm::dot(vel, vel) >= 1e-10f)
        rigid->AddForce(-glm::normalize(vel) * damageAmount, ForceMode::Acceleration);

    if (playerHealth) playerHealth->TakeDamage(healthAmount, Constants::ENEMY_BUR);
    ResetInput();
    tookDamage = true;
    dontRotateAfterDamage = true;
}

void PlayerController::HitByBear(float power, float healthAmount, float dirX, float dirZ) {
    RollSound(false);
    if (playerHealth) playerHealth->TakeDamage(healthAmount, Constants::ENEMY_BEAR);
    ResetInput();
    // A killing blow leaves the body where it fell.
    if (isDead()) return;
    flying = true;
    thrownAirborne_ = false;
    thrownSteps_ = 0;
    OuchSound();
    if (!rigid) return;
    // The upward part is the full power, so with a unit direction the force points 45 degrees up.
    rigid->AddForce(glm::vec3(power * dirX, power, power * dirZ), ForceMode::Force);
    rigid->AddTorque(transform().up() * 0.5f, ForceMode::Force);
}

// tookDamage is set but not tested here: a bite also lands during a stumble, and burs are ignored
// after it.
void PlayerController::BiteByWolf(float damageAmount, float healthAmount, float dirX, float dirZ) {
    RollSound(false);
    Rotation(moveHorizontal, moveVertical);
    OuchSound();
    if (anim && hash) anim->SetTrigger(hash->damageTrigger);
    ResetRotation();
    if (rigid) {
        rigid->AddForce(glm::vec3(damageAmount * dirX, 0.0f, damageAmount * dirZ), ForceMode::Force);
        rigid->SetFreezeRotation(true);
    }
    if (playerHealth) playerHealth->TakeDamage(healthAmount, Constants::ENEMY_WOLF);
    ResetInput();
    tookDamage = true;
    dontRotateAfterDamage = true;
}

void PlayerController::OuchSound() {
    // Below 33 picks ouch1, above 66 ouch2, and the rest, such as 50, ouch3.
    const float r = Random::Range(0.0f, 100.0f);
    const std::shared_ptr<const AudioClip>& clip = r < 33.0f ? ouch1 : (r > 66.0f ? ouch2 : ouch3);
    if (!audio || !clip) return;
    audio->clip = clip;
    audio->Play();
}

void PlayerController::SetIdle() {
    ResetRotation();
    glm::vec3 p = transform().position();
    transform().SetPosition(glm::vec3(p.x, prevPosition.y, p.z));
    if (anim && hash) anim->SetBool(hash->rollingBool, false);
}

}  // namespace mt
