/*
 * Runs a bear's strike from the moment the player enters its trigger until it walks again. The
 * trigger handler stops the agent, picks a paw, plays a roar and starts two timed sequences: one
 * arms the paw after a short delay, the other ends the strike. The triggerred flag spans that
 * whole time and keeps a second strike from starting. The paws do the damage themselves, and this
 * class only switches their strikePhase.
 */
#include "BearAttack.h"

#include "BearStrike.h"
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

namespace {

// Returns null, with one warning, both when the bone is missing and when it carries no BearStrike;
// callers test the pointer before each use.
BearStrike* PawAt(Transform& bear, const char* path) {
    Transform* bone = bear.Find(path);
    BearStrike* paw = bone ? bone->gameObject().GetComponent<BearStrike>() : nullptr;
    if (!paw) Log::Warning("Bear \"" + bear.gameObject().name() + "\" has no paw at " + path);
    return paw;
}

float LengthOf(const std::shared_ptr<const AnimationClip>& clip) { return clip ? clip->length() : 0.0f; }

}  // namespace

void BearAttack::Awake() {
    FindPlayer();
    anim = GetComponent<Animator>();
    nav = GetComponent<NavAgent>();
    audio = GetComponent<AudioSource>();
    leftFistStrike = PawAt(transform(), leftPawPath);
    rightFistStrike = PawAt(transform(), rightPawPath);
    hash = enemies::FindHashIDs("Bear \"" + gameObject().name() + "\"");
}

// A bear built before the player character finds it on its first frame.
void BearAttack::Start() {
    if (!player) FindPlayer();
}

void BearAttack::OnTriggerEnter(Collider& other) {
    // The same hash serves as state name here and as bool parameter below, which works because the
    // bear's controller calls both "Walking".
    const bool walking = anim && hash && anim->GetCurrentAnimatorStateInfo(0).shortNameHash == hash->walkingState;
    // Past this test anim, hash and playerControl are known to be set, so the code below uses anim
    // and hash unchecked.
    if (!enemies::IsPlayerBody(other, player) || !walking || !playerControl || playerControl->isDead() ||
        triggerred) {
        DisarmPaws();
        return;
    }

    triggerred = true;
    if (nav) nav->SetStopped(true);
    anim->SetBool(hash->walkingState, false);

    // The paw on the side the bear faces; a bear tilted out of the ground plane swings neither.
    const glm::vec3 f = transform().forward();
    // A level facing has a length of 1, so its larger component is at least 0.707 and passes 0.6.
    // The right paw is tested first: facing x = -0.7, z = 0.7 strikes right, while x = -0.7, z =
    // -0.7 strikes left.
    if (f.z >= minMove || f.x >= minMove) {
        anim->SetTrigger(hash->strikeRightTrigger);
        SetHandStrike(strikeDelay, false);
        if (leftFistStrike) leftFistStrike->strikePhase = false;
    } else if (f.z <= -minMove || f.x <= -minMove) {
        anim->SetTrigger(hash->strikeLeftTrigger);
        SetHandStrike(strikeDelay, true);
        if (rightFistStrike) rightFistStrike->strikePhase = false;
    }

    if (audio) {
        audio->clip = RoarFor(Random::Range(0.0f, 100.0f));
        audio->Play();
    }
    // A missing clip counts as 0 s; clips of 1.0 s and 2.5 s would hold the bear for 3.5 s.
    WalkAfterHit(LengthOf(strikeClip) + LengthOf(idle2Clip));
}

SequenceRef BearAttack::SetHandStrike(float delayTime, bool leftOrRight) {
    return StartSequence(SetHandStrikeRun(delayTime, leftOrRight));
}

SequenceRef BearAttack::WalkAfterHit(float delayTime) { return StartSequence(WalkAfterHitRun(delayTime)); }

SequenceRef BearAttack::ConfusedSound(float delayTime) { return StartSequence(ConfusedSoundRun(delayTime)); }

const std::shared_ptr<const AudioClip>& BearAttack::RoarFor(float r) const {
    // Both limits fall to the third roar: 33.0 and 66.0 each return arrgh3.
    if (r < 33.0f) return arrgh1;
    if (r > 66.0f) return arrgh2;
    return arrgh3;
}

Sequence BearAttack::SetHandStrikeRun(float delayTime, bool leftOrRight) {
    co_await WaitSeconds(delayTime);
    if (BearStrike* paw = leftOrRight ? leftFistStrike : rightFistStrike) paw->strikePhase = true;
}

Sequence BearAttack::WalkAfterHitRun(float delayTime) {
    // Until this wait ends triggerred stays set, so the player entering the reach again starts no
    // new strike.
    co_await WaitSeconds(delayTime);
    if (anim && hash) anim->SetBool(hash->walkingState, true);
    if (nav) nav->SetStopped(false);
    DisarmPaws();
    triggerred = false;
}

Sequence BearAttack::ConfusedSoundRun(float delayTime) {
    std::shared_ptr<const AudioClip> grunt = Random::Range(0.0f, 100.0f) < 50.0f ? confused1 : confused2;
    if (audio) audio->clip = grunt;
    co_await WaitSeconds(delayTime);
    if (audio) audio->Play();
}

void BearAttack::FindPlayer() { enemies::FindPlayer(player, playerControl); }

void BearAttack::DisarmPaws() {
    if (leftFistStrike) leftFistStrike->strikePhase = false;
    if (rightFistStrike) rightFistStrike->strikePhase = false;
}

}  // namespace mt
