#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/UiEvent.h"

namespace mt::ui {
class Font;
class Text;
}  // namespace mt::ui

namespace mt {

class GameManager;
class GameObject;
class MusicHandler;
class SceneLoad;

// The map screen: one marker per level under levelPoints, locks on the levels not yet reached,
// the stars earned so far, play and back, and the next scene loaded behind a percentage panel.
// Its first frame must come before the markers' first frames (DrawLevels decides `available`);
// the markers' Start waits for it.
class MapController : public Behaviour {
    MT_COMPONENT(MapController)
public:
    Handle<GameObject> preloadPanel;
    Handle<ui::Text> preloadText;
    const GameObject* fullStar = nullptr;    // templates
    const GameObject* emptyStar = nullptr;
    Handle<GameObject> levelPoints;
    Handle<GameObject> mapEnd;
    Handle<ui::Text> continueText;
    Handle<ui::Text> loadingText;
    std::shared_ptr<ui::Font> normalFont, cnFont, jaFont, koFont;

    GameManager* GM = nullptr;
    MusicHandler* MUSIC = nullptr;
    std::shared_ptr<const SceneLoad> async;
    bool loading = false;
    int progress = 0;
    int currProgress = 0;

    void Awake() override;
    void Start() override;
    // Raised when a key did what one of the screen's buttons does: the scene clicks on it.
    ui::UiEvent<> onKeyAction;
    void Update() override;

    void PlayButtonClicked();
    // The arrows and the d-pad: the next or previous unlocked level becomes current, and the view
    // follows it.
    void StepLevel(int delta);
    void BackButtonClicked();
    void HandleOnStateChange();

    void SetTexts();
    void SetFonts();
    void DrawLevels();
    // One reading of the load's progress (0..1): the percentage shown never goes down.
    void ShowProgress(float loadProgress);

    // True once DrawLevels has run.
    bool levelsDrawn() const { return levelsDrawn_; }

private:
    void StartLoading(const char* sceneName);
    bool levelsDrawn_ = false;
};

}  // namespace mt
