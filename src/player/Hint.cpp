#include "player/Hint.h"

#include <string>

#include "core/GameManager.h"
#include "core/Tags.h"
#include "player/CharacterHooks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt {

void Hint::Awake() {
    player = GameObject::FindWithTag(Tags::player);
}

// The builder has written messageID by now.
void Hint::Start() {
    text = GameManager::Text(messageID);
    if (text.empty()) Log::Warning("Hint: no text for message " + std::to_string(messageID));
}

void Hint::OnTriggerEnter(Collider& other) {
    if (!player) player = GameObject::FindWithTag(Tags::player);
    GameObject* pl = player.get();
    if (showed || !pl) return;
    Rigidbody* body = other.attachedRigidbody();
    GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (&entering != pl) return;
    showed = true;
    // A spot without a text stays silent rather than flashing an empty line.
    if (text.empty()) return;
    if (CharacterViews* views = MainCameraViews()) views->ShowHint(text, 0.0f);
}

}  // namespace mt
