#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace mt {

class Animator;
class Collider;
class GameObject;
class EnemyTarget;

// Hurts the player character on contact and swells for a moment: burs, and any other template
// that carries it with a trigger volume. The amounts are set on the template.
class HitPlayer : public Behaviour {
    MT_COMPONENT(HitPlayer)
public:
    float damage = 0.0f;    // push-back acceleration
    float scaleUp = 1.0f;   // swelling factor on a hit
    int hitPoints = 0;      // health taken by one hit
    GameObject* player = nullptr;
    EnemyTarget* playerControl = nullptr;
    Animator* anim = nullptr;
    glm::vec3 initialScale{1.0f};
    glm::vec3 targetScale{1.0f};
    float speed = 50.0f;    // swelling and shrinking rate, per second
    bool triggered = false; // a hit is in progress

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // After delayTime s of game time: one step back towards initialScale, ready again. Starts itself.
    SequenceRef BackToOriginal(float delayTime);

private:
    Sequence BackToOriginalRun(float delayTime);
    void FindPlayer();
};

}  // namespace mt
