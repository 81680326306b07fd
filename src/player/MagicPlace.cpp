/*
 * Grants a magic when the player character enters the trigger volume, and switches the place's
 * glow, volume and hum. OnTriggerEnter only registers the place with the character and calls the
 * matching grant; it does not switch the place off itself, which is done through ActivateEffect.
 */
#include "player/MagicPlace.h"

#include "platform/audio/AudioSource.h"
#include "player/PlayerTrigger.h"

namespace mt {

void MagicPlace::Awake() {
    player_trigger::FindPlayer(player, playerCtrl);
    col = GetComponent<CapsuleCollider>();
    // Without a capsule, the first collider marked as a trigger serves; solid colliders are passed
    // over.
    if (!col)
        for (Collider* c : gameObject().GetComponents<Collider>())
            if (c->isTrigger) {
                col = c;
                break;
            }
    audio = GetComponent<AudioSource>();
}

void MagicPlace::RemapReferences(const CloneMap& map) { magicEffect = map.Remap(magicEffect.get()); }

// The hum of a place that is waiting stays disabled until play begins.
void MagicPlace::EnableSound() {
    if (!audio || audio->enabled()) return;
    audio->SetEnabled(true);
    // A place whose volume is already off is not set humming here.
    if (!audio->isPlaying() && col && col->enabled()) audio->Play();
}

void MagicPlace::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerCtrl);
    if (!pc) return;
    // Set before the grant, so the character already knows which place it comes from.
    pc->magicPlace = this;
    switch (magicType) {
    case MagicType::defence: pc->GiveShield(); break;
    case MagicType::water: pc->GiveWaterProtection(); break;
    case MagicType::map: pc->GiveMap(); break;
    case MagicType::none: break;
    }
}

void MagicPlace::ActivateEffect(bool val) {
    if (GameObject* glow = magicEffect.get()) glow->SetActive(val);
    if (col) col->SetEnabled(val);
    if (!audio) return;
    if (val && !audio->isPlaying()) audio->Play();
    if (!val && audio->isPlaying()) audio->Stop();
}

}  // namespace mt
