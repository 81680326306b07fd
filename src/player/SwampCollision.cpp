#include "player/SwampCollision.h"

#include "platform/audio/AudioSource.h"
#include "player/PlayerTrigger.h"

namespace mt {

void SwampCollision::Awake() {
    drowned = false;
    player_trigger::FindPlayer(player, playerControl);
    audio = GetComponent<AudioSource>();
    if (audio) audio->clip = drop;
}

void SwampCollision::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerControl);
    if (!pc || drowned) return;
    drowned = true;
    if (audio) audio->Play();
    pc->SwimInSwamp();
}

void SwampCollision::OnTriggerExit(Collider& other) {
    if (player_trigger::Touching(other, player, playerControl) && drowned) drowned = false;
}

}  // namespace mt
