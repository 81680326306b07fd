#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace mt {

class AnimationClip;
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class HashIDs;
class NavAgent;
class EnemyTarget;

// The wolf's attack: the player character entering the reach of a walking wolf stops it for one
// bite. The jaw (WolfBite) does the harm.
class WolfAttack : public Behaviour {
    MT_COMPONENT(WolfAttack)
public:
    std::shared_ptr<const AnimationClip> biteClip;   // only its length counts
    std::shared_ptr<const AudioClip> attack1, attack2;
    GameObject* player = nullptr;
    EnemyTarget* playerControl = nullptr;
    Animator* anim = nullptr;
    NavAgent* nav = nullptr;
    HashIDs* hash = nullptr;
    AudioSource* audio = nullptr;
    bool triggered = false;   // a bite is in progress

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // After delayTime s of game time: agent resumed, ready for the next bite. Starts itself.
    SequenceRef WalkAfterBite(float delayTime);

private:
    Sequence WalkAfterBiteRun(float delayTime);
    void FindPlayer();
};

}  // namespace mt
