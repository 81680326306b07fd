#pragma once
#include <memory>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class PlayerController;

// A swamp's trigger volume: the player character rolling in splashes and starts swimming there.
// `drowned` holds while the character is inside, so one entry acts once.
class SwampCollision : public Behaviour {
    MT_COMPONENT(SwampCollision)
public:
    std::shared_ptr<const AudioClip> drop;   // splash; set on the template
    GameObject* player = nullptr;
    PlayerController* playerControl = nullptr;
    AudioSource* audio = nullptr;
    bool drowned = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace mt
