#pragma once
#include "platform/engine/Component.h"

namespace mt {

class Collider;
class GameObject;
class EnemyTarget;
class Transform;

// The wolf's jaw: every entry of the player character bites once, with or without a bite
// animation; the next bite needs the character to leave the jaw first.
class WolfBite : public Behaviour {
    MT_COMPONENT(WolfBite)
public:
    // The wolf object is this many levels above the jaw bone.
    static constexpr int wolfLevelsUp = 7;

    float damage = 500.0f;    // strength of the push
    float hitPoints = 25.0f;
    GameObject* player = nullptr;
    EnemyTarget* playerControl = nullptr;
    Transform* wolf = nullptr;
    bool triggered = false;   // the character is inside and has been bitten

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The side of the push for a draw r in [0, 100]: +1 along the wolf's right above 50, else -1.
    static float SideFor(float r) { return r > 50.0f ? 1.0f : -1.0f; }

private:
    void FindPlayer();
};

}  // namespace mt
