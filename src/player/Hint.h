#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class CameraFly;
class Collider;
class GameObject;

// A hint spot. The level builder writes messageID right after creating the spot, before its first
// frame, on which the spot reads its text. The first time the player character rolls in, the
// main camera's fly-over behaviour shows the text.
class Hint : public Behaviour {
    MT_COMPONENT(Hint)
public:
    int messageID = 0;

    Handle<CameraFly> camFly;     // of the main camera
    Handle<GameObject> player;    // the object tagged "Player"
    std::string text;                // in the current language
    bool showed = false;             // shown in this level

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace mt
