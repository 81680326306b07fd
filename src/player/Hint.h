#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "level/PlacedParts.h"

namespace mt {

class Collider;
class GameObject;

// A hint spot. The level builder writes messageID right after creating the spot, before its first
// frame, on which the spot reads its text. The first time the player character rolls in, the
// main camera's fly-over behaviour shows the text.
class Hint : public Behaviour, public LevelMessage {
    MT_COMPONENT(Hint)
public:
    int messageID = 0;
    int levelMessageId() const override { return messageID; }
    void setLevelMessageId(int id) override { messageID = id; }

    Handle<GameObject> player;    // the object tagged "Player"
    std::string text;                // in the current language
    bool showed = false;             // shown in this level

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace mt
