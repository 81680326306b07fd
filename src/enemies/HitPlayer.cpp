#include "HitPlayer.h"

#include <algorithm>

#include "EnemyLookup.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "enemies/EnemyTarget.h"

namespace mt {

void HitPlayer::Awake() {
    FindPlayer();
    anim = GetComponent<Animator>();
}

void HitPlayer::Start() {
    if (!player) FindPlayer();
    initialScale = transform().localScale();
    targetScale = initialScale * scaleUp;
}

void HitPlayer::OnTriggerEnter(Collider& other) {
    if (!enemies::IsPlayerBody(other, player) || triggered) return;
    triggered = true;

    // Trigger entries arrive after a physics step: the swell is one step's worth, which at the
    // default speed is all of it.
    const float t = std::clamp(speed * Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform().SetLocalScale(glm::mix(transform().localScale(), targetScale, t));
    BackToOriginal(0.1f);
    if (playerControl) playerControl->TakeDamage(damage, float(hitPoints));
}

SequenceRef HitPlayer::BackToOriginal(float delayTime) { return StartSequence(BackToOriginalRun(delayTime)); }

// One step of shrinking: at short frames the object stays a little swollen until the next hit.
Sequence HitPlayer::BackToOriginalRun(float delayTime) {
    co_await WaitSeconds(delayTime);
    const float t = std::clamp(speed * Time::deltaTime(), 0.0f, 1.0f);
    transform().SetLocalScale(glm::mix(transform().localScale(), initialScale, t));
    triggered = false;
}

void HitPlayer::FindPlayer() { enemies::FindPlayer(player, playerControl); }

}  // namespace mt
