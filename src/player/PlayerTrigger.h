#pragma once
#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

namespace mt::player_trigger {

// The player character found by its tag, with its controller.
inline void FindPlayer(GameObject*& player, PlayerController*& control) {
    player = GameObject::FindWithTag(Tags::player);
    control = player ? player->GetComponent<PlayerController>() : nullptr;
}

// The player character's controller when `other` belongs to it (its own collider or one under its
// body), else nullptr. Keeps `player` and `control` pointing at the character that touched, so a
// volume made before the character still finds it.
inline PlayerController* Touching(Collider& other, GameObject*& player, PlayerController*& control) {
    GameObject* o = &other.gameObject();
    if (!o->CompareTag(Tags::player)) {
        Rigidbody* body = other.attachedRigidbody();
        if (!body || !body->gameObject().CompareTag(Tags::player)) return nullptr;
        o = &body->gameObject();
    }
    if (o != player || !control) {
        player = o;
        control = o->GetComponent<PlayerController>();
    }
    return control;
}

}  // namespace mt::player_trigger
