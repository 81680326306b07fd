/*
 * Finds scene objects by tag and by hierarchy for the enemy behaviours, keeping no state of its
 * own. Results are raw pointers or references to objects the scene owns.
 */
#include "EnemyLookup.h"

#include <string>

#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "enemies/EnemyTarget.h"

namespace mt::enemies {

void FindPlayer(GameObject*& player, EnemyTarget*& playerControl) {
    player = GameObject::FindWithTag(Tags::player);
    // Overwrites both outputs on each call; a tagged object without an EnemyTarget leaves player
    // set and playerControl null.
    playerControl = player ? player->GetComponent<EnemyTarget>() : nullptr;
}

bool IsPlayerBody(const Collider& other, const GameObject* player) {
    if (!player) return false;
    const Rigidbody* body = other.attachedRigidbody();
    // Going through the rigid body lets a collider on a child object count as the player.
    const GameObject& object = body ? body->gameObject() : other.gameObject();
    return &object == player;
}

HashIDs* FindHashIDs(std::string_view who) {
    GameObject* controller = GameObject::FindWithTag(Tags::gameController);
    HashIDs* hash = controller ? controller->GetComponent<HashIDs>() : nullptr;
    if (!hash) Log::Warning(std::string(who) + ": no HashIDs on a \"GameController\" object; it will not attack");
    return hash;
}

Transform& AncestorOf(Transform& t, int levels) {
    Transform* at = &t;
    for (int i = 0; i < levels; ++i) {
        // Stops at the root, so the result is a valid object even for a short chain; with levels 0
        // it is t itself.
        if (!at->parent()) {
            Log::Warning(std::string("\"") + t.path() + "\" lies fewer than " + std::to_string(levels) +
                         " levels below its enemy; using its root");
            break;
        }
        at = at->parent();
    }
    return *at;
}

}  // namespace mt::enemies
