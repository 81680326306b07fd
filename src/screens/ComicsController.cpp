#include "screens/ComicsController.h"

#include <cmath>
#include <string>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "core/MusicHandler.h"
#include "core/Tags.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace mt {

void ComicsController::Awake() {
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
    GM = GameManager::Instance();
    if (GM) GM->OnStateChange += EventListener::Bound(*this, [this] { HandleOnStateChange(); });
    MUSIC = MusicHandler::Instance();
    audio = GetComponent<AudioSource>();
}

void ComicsController::HandleOnStateChange() {
    if (GM) GM->SetGameState(GameState::INTRO);
}

void ComicsController::Start() {
    if (MUSIC) MUSIC->Stop();
    if (preloadCaption) preloadCaption->text = GameManager::Text(Messages::LOADING);
}

void ComicsController::Update() {
    // The comic comes on every play of level 1: Enter, Space, the gamepad's A or a tap goes on to
    // the level at once instead of waiting out its pages.
    if (!loading && (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) || Input::GetPointerDown()))
        LoadLevel();
    if (!loading || !async) return;
    if (preloadText) preloadText->text = std::to_string(int(std::floor(async->progress() * 100.0f))) + " %";
}

void ComicsController::LoadLevel() {
    if (loading) return;   // a press may already have started it before the pages ran out
    if (audio) audio->Stop();
    if (preloadPanel) preloadPanel->SetActive(true);
    loading = true;
    async = SceneManager::LoadSceneAsync(Constants::SCENE_LEVEL);
}

}  // namespace mt
