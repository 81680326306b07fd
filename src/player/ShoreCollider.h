#pragma once
#include "platform/engine/Component.h"

namespace mt {

class Collider;
class GameObject;
class PlayerController;

// A river bank: a character swimming in the river is pushed away from it while it touches it.
class ShoreCollider : public Behaviour {
    MT_COMPONENT(ShoreCollider)
public:
    // Set on the template: true pushes the character toward +x (the left bank), false toward -x.
    bool leftOrRight = false;
    GameObject* player = nullptr;
    PlayerController* playerCtrl = nullptr;
    bool triggered = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace mt
