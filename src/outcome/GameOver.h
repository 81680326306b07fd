#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/UiEvent.h"

namespace mt::ui {
class Button;
class Font;
class Text;
}  // namespace mt::ui

namespace mt {

class Animator;
class AudioClip;
class AudioSource;
class GameManager;
class GameObject;
class HashIDs;
class MusicHandler;
class SceneLoad;

// The game-over screen: after a victory it counts the score up with the stars, advances the
// level, saves to the cloud, reports the events and the achievement and offers the buttons;
// after a defeat it shows the failure panel.
class GameOver : public Behaviour {
    MT_COMPONENT(GameOver)
public:
    Handle<GameObject> preloadPanel;
    Handle<ui::Text> preloadText;
    Handle<GameObject> victoryScr;
    Handle<GameObject> failScr;
    Handle<ui::Text> scoreText;
    Handle<ui::Button> nextButton;
    Handle<ui::Button> reloadButton;
    // Out of the keys' reach while the score counts, so that Enter or A then ends the count
    // rather than opening the achievements over it.
    Handle<ui::Button> achievementsButton;
    float duration = 0.5f;   // of the count, game time
    Animator* starsAnim = nullptr;
    std::shared_ptr<const AudioClip> victory, fail, counter;
    std::shared_ptr<ui::Font> normalFont, cnFont, jaFont, koFont;
    Handle<ui::Text> loadingText, failText, levelFailText, victoryText;

    GameManager* GM = nullptr;
    MusicHandler* MUSIC = nullptr;
    HashIDs* hash = nullptr;
    AudioSource* audio = nullptr;

    bool loading = false;
    std::shared_ptr<const SceneLoad> async;
    int progress = 0;
    int currProgress = 0;
    int currScoreCounter = 0;
    int scoreCurr = 0;
    bool firstStar = false, secondStar = false, thirdStar = false;
    std::string scoreTextString;
    int cLevel = 0;

private:
    SequenceRef counting_;
    bool counted_ = false;

public:

    void Awake() override;
    void Start() override;
    // Raised when a key did what one of the screen's buttons does: the scene clicks on it.
    ui::UiEvent<> onKeyAction;
    void Update() override;

    void SetTexts();
    void SetFonts();
    Sequence StartCounter(float delayTime);
    Sequence CountTo(int target);
    Sequence setButtonsActive(float delayTime);
    void SetScore(int score);
    // A press while the score counts: the count ends at once, with everything its end brings.
    void SkipCount();
    void SetBeatEvents();
    void Achievement(const std::string& name);

    // ---- bound to the buttons
    void ReloadLevel();
    void ReloadSuccessLevel();
    void NextLevel();
    void Exit();
    void ShowAchievements();

private:
    void EndCount(int target);
    void ShowButtons();
    void ClearLevelFlags();
    void LoadInBackground(const char* scene);
};

}  // namespace mt
