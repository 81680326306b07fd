/*
 * Runs the level map: marks which levels can be played and the stars they earned, moves the choice
 * by key, and leaves for the next scene behind a percentage panel. Awake has to come first, since
 * it fetches the GameManager that the later steps test for null and read. Start then settles
 * `available` on the markers, which StepLevel relies on when it looks for its target. Once
 * StartLoading sets `loading`, Update does nothing but show progress, and play and back are
 * ignored.
 */
#include "screens/MapController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Messages.h"
#include "core/MusicHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "cameras/CameraController.h"
#include "platform/render/Camera.h"
#include "screens/LevelClicker.h"

namespace mt {

void MapController::Awake() {
    GM = GameManager::Instance();
    MUSIC = MusicHandler::Instance();
    if (GM) GM->OnStateChange += EventListener::Bound(*this, [this] { HandleOnStateChange(); });
}

void MapController::HandleOnStateChange() {
    if (GM) GM->SetGameState(GameState::MAP);
}

void MapController::Start() {
    if (MUSIC) MUSIC->Play();
    SetTexts();
    DrawLevels();
    if (GM && GM->mapEndReached && mapEnd) mapEnd->SetActive(true);
}

void MapController::SetTexts() {
    if (continueText) continueText->text = GameManager::Text(Messages::TO_BE);
    if (loadingText) loadingText->text = GameManager::Text(Messages::LOADING);
    SetFonts();
}

void MapController::SetFonts() {
    CaptionFonts fonts{normalFont, cnFont, jaFont, koFont};
    const std::shared_ptr<ui::Font>& font = fonts.For(GameManager::gameLang);
    if (continueText) continueText->font = font;
    if (loadingText) loadingText->font = font;
}

void MapController::DrawLevels() {
    // Set ahead of the early return, so that whoever waits on levelsDrawn() is released even with
    // no levelPoints or GameManager.
    levelsDrawn_ = true;
    if (!levelPoints || !GM) return;
    // Copy: hiding a marker does not change the children, but keep the walk independent of it.
    std::vector<Transform*> children = levelPoints->transform().children();
    for (Transform* child : children) {
        if (child->childCount() == 0) continue;
        auto* marker = child->gameObject().GetComponent<LevelClicker>();
        if (!marker) continue;
        // With maxUnlockedLevel 5, marker 5 is available and marker 6 gets its lock.
        if (GM->maxUnlockedLevel < marker->levelNumber) {
            marker->available = false;
            if (marker->mapLock) marker->mapLock->SetActive(true);
        } else {
            marker->available = true;
        }
        // The walk stops at the first marker past MAX_LEVEL, so children after it get no
        // availability, lock or stars here.
        if (marker->levelNumber > GameManager::MAX_LEVEL) {
            child->gameObject().SetActive(false);
            break;
        }
        int stars = GM->getLevelStars(marker->levelNumber);
        if (stars >= 0) marker->DrawStars(stars);
    }
}

void MapController::Update() {
    if (loading) {
        if (async) ShowProgress(async->progress());
        return;
    }
    // One key action a frame: back wins over play, and both return before the arrows and the wheel
    // are read.
    if (Input::GetKeyDown(Key::Back)) {
        BackButtonClicked();
        onKeyAction.Invoke();
        return;
    }
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) {
        PlayButtonClicked();
        onKeyAction.Invoke();
        return;
    }
    const glm::ivec2 step = Input::navigation();
    if (step.x != 0 || step.y != 0) StepLevel(step.x != 0 ? step.x : step.y);
    // A notch of the wheel moves the view by about a marker's spacing.
    if (const float wheel = Input::scrollDelta(); wheel != 0.0f)
        if (Camera* cam = Camera::main())
            if (auto* view = cam->GetComponent<CameraController>()) view->Scroll(wheel * 1.5f);
}

void MapController::StepLevel(int delta) {
    if (!GM || !levelPoints) return;
    // The range check refuses a step past either end: from level 1, -1 gives 0; with level 5 as
    // the last unlocked, +1 gives 6. currLevel is not written here, the change being left to the
    // marker's Tapped.
    const int target = GM->currLevel + delta;
    if (target < 1 || target > std::min(GM->maxUnlockedLevel, GameManager::MAX_LEVEL)) return;
    for (Transform* child : levelPoints->transform().children()) {
        auto* marker = child->gameObject().GetComponent<LevelClicker>();
        if (!marker || marker->levelNumber != target || !marker->available) continue;
        marker->Tapped();
        if (Camera* cam = Camera::main())
            if (auto* view = cam->GetComponent<CameraController>()) view->Follow(marker->transform().position().x);
        return;
    }
}

// Rounds down and writes the text only on a new high: readings of 0.425, 0.405 and 0.505 show 42
// %, still 42 %, then 50 %. currProgress keeps the latest reading, 40 in the middle.
void MapController::ShowProgress(float loadProgress) {
    int p = int(std::floor(loadProgress * 100.0f));
    currProgress = p;
    if (p > progress) {
        progress = p;
        if (preloadText) preloadText->text = std::to_string(p) + " %";
    }
}

void MapController::PlayButtonClicked() {
    if (loading) return;
    // Level 1 goes through the intro scene; other levels, or no GameManager, go straight to the
    // level scene.
    StartLoading(GM && GM->currLevel == 1 ? Constants::SCENE_INTRO : Constants::SCENE_LEVEL);
}

void MapController::BackButtonClicked() {
    if (loading) return;
    StartLoading(Constants::SCENE_MAIN);
}

void MapController::StartLoading(const char* sceneName) {
    if (continueText && continueText->gameObject().activeSelf()) continueText->gameObject().SetActive(false);
    if (preloadPanel) preloadPanel->SetActive(true);
    loading = true;
    async = SceneManager::LoadSceneAsync(sceneName);
}

}  // namespace mt
