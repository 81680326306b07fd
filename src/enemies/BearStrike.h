#pragma once
#include <memory>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class EnemyTarget;
class Transform;

// One front paw of a bear: while the bear has armed it, the player character touching the paw
// is knocked sideways and loses health.
class BearStrike : public Behaviour {
    MT_COMPONENT(BearStrike)
public:
    // The bear object is this many levels above the paw bone.
    static constexpr int bearLevelsUp = 9;

    std::shared_ptr<const AudioClip> sound1, sound2;
    bool leftOrRightHand = false;   // true: the knock goes towards the bear's right
    bool strikePhase = false;       // the paw hurts only while this is set
    float hitPoints = 20.0f;
    GameObject* player = nullptr;
    EnemyTarget* playerControl = nullptr;
    Transform* bear = nullptr;
    AudioSource* audio = nullptr;
    float power = 500.0f;
    bool triggered = false;         // guards the hit while it runs

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void FindPlayer();
};

}  // namespace mt
