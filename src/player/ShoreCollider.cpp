#include "player/ShoreCollider.h"

#include "player/PlayerTrigger.h"

namespace mt {

void ShoreCollider::Awake() { player_trigger::FindPlayer(player, playerCtrl); }

// Only a character already swimming in the river is pushed; rolling over the bank does nothing.
void ShoreCollider::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerCtrl);
    if (!pc || !pc->swimmingInRiver || triggered) return;
    triggered = true;
    pc->moveFromShore(leftOrRight);
}

void ShoreCollider::OnTriggerExit(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerCtrl);
    if (!pc || !pc->swimmingInRiver) return;
    pc->movedFromShore();
    triggered = false;
}

}  // namespace mt
