#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {
class Text;
}

namespace mt {

class AudioSource;
class GameManager;
class GameObject;
class HashIDs;
class MusicHandler;
class SceneLoad;

// The comics intro's controller: silences the menu music, captions the loading panel and, when
// the page schedule ends or the player presses on, loads the level behind it.
class ComicsController : public Behaviour {
    MT_COMPONENT(ComicsController)
public:
    Handle<GameObject> preloadPanel;
    Handle<ui::Text> preloadText;
    Handle<ui::Text> preloadCaption;

    GameManager* GM = nullptr;
    MusicHandler* MUSIC = nullptr;
    HashIDs* hash = nullptr;
    std::shared_ptr<const SceneLoad> async;
    bool loading = false;
    AudioSource* audio = nullptr;   // the comic's own soundtrack, on this object

    void Awake() override;
    void Start() override;
    void Update() override;

    // Stops the soundtrack, shows the loading panel and loads the level scene in the background;
    // once only.
    void LoadLevel();
    void HandleOnStateChange();
};

}  // namespace mt
