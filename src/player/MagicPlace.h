#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class AudioSource;
class Collider;
class GameObject;
class PlayerController;

// A glowing, humming spot (tag "Magic") that grants its magic to the player character once;
// granting switches it off for the rest of the level.
class MagicPlace : public Behaviour {
    MT_COMPONENT(MagicPlace)
public:
    enum class MagicType { none = 0, defence = 1, water = 2, map = 3 };

    Handle<GameObject> magicEffect;   // the glow; set on the template
    MagicType magicType = MagicType::none;
    GameObject* player = nullptr;
    PlayerController* playerCtrl = nullptr;
    Collider* col = nullptr;          // the trigger volume (a capsule on the templates)
    AudioSource* audio = nullptr;     // the hum, off until play begins

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void RemapReferences(const CloneMap& map) override;

    // Switches the hum on when play begins; a hum already switched on is left alone.
    void EnableSound();
    // Glow, trigger volume and hum together.
    void ActivateEffect(bool val);
};

using MagicType = MagicPlace::MagicType;

}  // namespace mt
