/*
 * Latches each visit, so the splash and the subclass's Swim run once until an exit clears the
 * latch.
 */
#include "player/WaterVolume.h"

#include "platform/audio/AudioSource.h"
#include "player/PlayerTrigger.h"

namespace mt {

void WaterVolume::Awake() {
    drowned = false;
    player_trigger::FindPlayer(player, playerControl);
    audio = GetComponent<AudioSource>();
    // The splash is bound only here, so `drop` must be set before Awake.
    if (audio) audio->clip = drop;
}

void WaterVolume::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerControl);
    if (!pc || drowned) return;
    drowned = true;
    if (audio) audio->Play();
    Swim(*pc);
}

void WaterVolume::OnTriggerExit(Collider& other) {
    if (player_trigger::Touching(other, player, playerControl) && drowned) drowned = false;
}

}  // namespace mt
