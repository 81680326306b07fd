#pragma once
#include <memory>

#include "platform/engine/Component.h"

namespace mt {

class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class PlayerController;

// A water trigger volume (swamp or river): the player character rolling in splashes and starts
// swimming; what swimming means is the kind's own. `drowned` holds while the character is inside,
// so one entry acts once.
class WaterVolume : public Behaviour {
public:
    std::shared_ptr<const AudioClip> drop;   // splash; set on the template
    GameObject* player = nullptr;
    PlayerController* playerControl = nullptr;
    AudioSource* audio = nullptr;
    bool drowned = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    virtual void Swim(PlayerController& pc) = 0;
};

}  // namespace mt
