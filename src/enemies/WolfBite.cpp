/*
 * Turns an entry of the player's body into the jaw trigger into one bite on the character, with a
 * push to a random side of the wolf.
 */
#include "WolfBite.h"

#include "EnemyLookup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "enemies/EnemyTarget.h"

namespace mt {

void WolfBite::Awake() {
    FindPlayer();
    wolf = &enemies::AncestorOf(transform(), wolfLevelsUp);
}

void WolfBite::Start() {
    if (!player) FindPlayer();
}

// The jaw does not ask whether the character is dead or whether a bite is playing.
void WolfBite::OnTriggerEnter(Collider& other) {
    if (!enemies::IsPlayerBody(other, player) || triggered) return;
    Log::Info("Wolf bite: \"" + wolf->gameObject().name() + "\"");
    triggered = true;

    const glm::vec3 right = wolf->right();
    const float side = SideFor(Random::Range(0.0f, 100.0f));
    // The y part of the wolf's right is dropped: right (0.6, 0, 0.8) and a draw of 30 give side -1
    // and a push of (-0.6, -0.8).
    if (playerControl) playerControl->BiteByWolf(damage, hitPoints, side * right.x, side * right.z);
}

void WolfBite::OnTriggerExit(Collider& other) {
    if (enemies::IsPlayerBody(other, player)) triggered = false;
}

void WolfBite::FindPlayer() { enemies::FindPlayer(player, playerControl); }

}  // namespace mt
