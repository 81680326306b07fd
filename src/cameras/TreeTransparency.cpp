/*
 * Drives the tree's animator from the trigger events: the player's entry clears the visible bool,
 * and the exit jumps to the appear state and sets the bool again. Without an animator or hash
 * table only the triggered flag changes.
 */
#include "cameras/TreeTransparency.h"

#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt {

void TreeTransparency::Awake() {
    player = GameObject::FindWithTag(Tags::player);
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
}

bool TreeTransparency::IsPlayer(const Collider& other) const {
    if (other.gameObject().CompareTag(Tags::player)) return true;
    // The collider may belong to a child object of the player, so the object of its rigidbody is
    // tested too.
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().CompareTag(Tags::player);
}

void TreeTransparency::OnTriggerEnter(Collider& other) {
    // Further entries are ignored until an exit resets the flag.
    if (!IsPlayer(other) || triggered) return;
    triggered = true;
    if (anim && hash) anim->SetBool(hash->visibleBool, false);
}

void TreeTransparency::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (anim && hash) {
        anim->CrossFade(hash->treeAppearState, 0.0f);
        anim->SetBool(hash->visibleBool, true);
    }
    triggered = false;
}

}  // namespace mt
