#pragma once
#include "platform/engine/Component.h"

namespace mt {

class AudioSource;
class Collider;
class GameObject;
class PlayerController;

// A springboard: throws the character up and along the board's facing when it rolls on fast
// enough and not against the board.
class SpringBoardJump : public Behaviour {
    MT_COMPONENT(SpringBoardJump)
public:
    float jumpSpeed = 0.0f;           // force of the throw; set on the template
    float minPlayerVelocity = 0.0f;   // squared speed needed for a throw; set on the template
    GameObject* player = nullptr;
    PlayerController* playerControl = nullptr;
    AudioSource* audio = nullptr;
    bool triggered = false;           // thrown (or refused) since the character came on

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace mt
