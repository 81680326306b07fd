#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace mt {

class AnimationClip;
class Animator;
class AudioClip;
class AudioSource;
class BearStrike;
class Collider;
class GameObject;
class HashIDs;
class NavAgent;
class EnemyTarget;

// The bear's attack. Bears keep to their patrol: when the player character enters the reach
// while the bear walks, it stops, swings the paw on the side it faces, roars, and walks on once
// the strike and the idle after it have played out.
class BearAttack : public Behaviour {
    MT_COMPONENT(BearAttack)
public:
    // The paw bones, nine levels below the bear object.
    static constexpr const char* leftPawPath =
        "CTRL_bear_root/Bn_bear_root/Bn_bear_spine/Bn_bear_chest/Bn_bear_L_clavicle/Bn_bear_L_shoulder/"
        "Bn_bear_L_ellbow/Bn_bear_L_wrist/Bn_bear_L_fin2";
    static constexpr const char* rightPawPath =
        "CTRL_bear_root/Bn_bear_root/Bn_bear_spine/Bn_bear_chest/Bn_bear_R_clavicle/Bn_bear_R_shoulder/"
        "Bn_bear_R_ellbow/Bn_bear_R_wrist/Bn_bear_R_fin2";
    // Seconds from the strike trigger until the paw is dangerous.
    static constexpr float strikeDelay = 0.3f;

    std::shared_ptr<const AnimationClip> strikeClip;   // only the lengths of the two clips count
    std::shared_ptr<const AnimationClip> idle2Clip;
    std::shared_ptr<const AudioClip> arrgh1, arrgh2, arrgh3;
    std::shared_ptr<const AudioClip> confused1, confused2;

    GameObject* player = nullptr;
    EnemyTarget* playerControl = nullptr;
    Animator* anim = nullptr;
    NavAgent* nav = nullptr;
    BearStrike* leftFistStrike = nullptr;
    BearStrike* rightFistStrike = nullptr;
    AudioSource* audio = nullptr;
    float minMove = 0.6f;     // facing component that picks the striking paw
    bool triggerred = false;  // a strike is in progress
    HashIDs* hash = nullptr;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // Timed operations start themselves on this behaviour and return their sequence.
    // Arms the left paw (leftOrRight true) or the right one after delayTime s of game time.
    SequenceRef SetHandStrike(float delayTime, bool leftOrRight);
    // After delayTime s: walking again, agent resumed, paws disarmed, ready for the next strike.
    SequenceRef WalkAfterHit(float delayTime);
    // Picks a grunt at once and plays it after delayTime s.
    SequenceRef ConfusedSound(float delayTime);

    // The roar for a draw r in [0, 100]: below 33 the first, above 66 the second, else the third.
    const std::shared_ptr<const AudioClip>& RoarFor(float r) const;

private:
    Sequence SetHandStrikeRun(float delayTime, bool leftOrRight);
    Sequence WalkAfterHitRun(float delayTime);
    Sequence ConfusedSoundRun(float delayTime);
    void FindPlayer();
    void DisarmPaws();
};

}  // namespace mt
