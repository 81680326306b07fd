/*
 * Delivers the hit of one paw when the player touches it while the bear has it armed. It plays one
 * of two sounds and passes the player a knock direction taken from the bear's own right axis.
 */
#include "BearStrike.h"

#include "EnemyLookup.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "enemies/EnemyTarget.h"

namespace mt {

void BearStrike::Awake() {
    FindPlayer();
    audio = GetComponent<AudioSource>();
    bear = &enemies::AncestorOf(transform(), bearLevelsUp);
}

void BearStrike::Start() {
    if (!player) FindPlayer();
}

void BearStrike::OnTriggerEnter(Collider& other) {
    if (!enemies::IsPlayerBody(other, player) || !strikePhase || triggered) return;
    triggered = true;

    if (audio) {
        audio->clip = Random::Range(0.0f, 100.0f) < 50.0f ? sound1 : sound2;
        audio->Play();
    }

    // Sideways across the bear: towards its right for a paw marked true, its left otherwise.
    const glm::vec3 right = bear ? bear->right() : transform().right();
    // Only the horizontal part is used: a right axis of (0.8, 0, 0.6) gives (0.8, 0.6), or (-0.8,
    // -0.6) for a paw marked false.
    float dirX = right.x, dirZ = right.z;
    if (!leftOrRightHand) {
        dirX = -dirX;
        dirZ = -dirZ;
    }
    if (playerControl) playerControl->HitByBear(power, hitPoints, dirX, dirZ);

    triggered = false;
}

void BearStrike::FindPlayer() { enemies::FindPlayer(player, playerControl); }

}  // namespace mt
