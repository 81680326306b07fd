/*
 * Makes a walking wolf stop for one bite when the player's body enters its reach. The entry sets
 * `triggered`, halts the agent and starts the bite animation; a sequence lasting as long as the
 * bite clip then resumes the agent and clears the flag. While the flag is set further entries are
 * ignored, and no harm is dealt here.
 */
#include "WolfAttack.h"

#include "EnemyLookup.h"
#include "core/HashIDs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "enemies/EnemyTarget.h"

namespace mt {

void WolfAttack::Awake() {
    FindPlayer();
    anim = GetComponent<Animator>();
    nav = GetComponent<NavAgent>();
    audio = GetComponent<AudioSource>();
    hash = enemies::FindHashIDs("Wolf \"" + gameObject().name() + "\"");
}

void WolfAttack::Start() {
    if (!player) FindPlayer();
}

// Other bodies entering the reach change nothing (a bear would disarm its paws).
void WolfAttack::OnTriggerEnter(Collider& other) {
    // False without an animator or hash IDs, so past the check below both pointers are known to be
    // set.
    const bool walking = anim && hash && anim->GetCurrentAnimatorStateInfo(0).shortNameHash == hash->walkingState;
    if (!enemies::IsPlayerBody(other, player) || !walking || !playerControl || playerControl->isDead() || triggered)
        return;

    Log::Info("Wolf attack: \"" + gameObject().name() + "\"");
    triggered = true;

    if (audio) {
        // A draw of exactly 50 picks attack2.
        audio->clip = Random::Range(0.0f, 100.0f) < 50.0f ? attack1 : attack2;
        audio->Play();
    }
    if (nav) nav->SetStopped(true);
    anim->SetTrigger(hash->biteTrigger);
    WalkAfterBite(biteClip ? biteClip->length() : 0.0f);
}

SequenceRef WolfAttack::WalkAfterBite(float delayTime) { return StartSequence(WalkAfterBiteRun(delayTime)); }

// The animator goes back to "Walking" by its own transition.
Sequence WolfAttack::WalkAfterBiteRun(float delayTime) {
    co_await WaitSeconds(delayTime);
    if (nav) nav->SetStopped(false);
    triggered = false;
}

void WolfAttack::FindPlayer() { enemies::FindPlayer(player, playerControl); }

}  // namespace mt
