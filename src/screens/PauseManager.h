#pragma once
#include <memory>

#include "core/LevelPause.h"
#include "level/LevelExport.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/UiEvent.h"

namespace mt::ui {
class Text;
}

namespace mt {

class AnimationClip;
class Animator;
class BlurEffect;
class Buttons;
class Camera;
class GameManager;
class GameObject;
class HashIDs;
class Joystick;
class PlayerController;
class PlayerHealth;
class SceneLoad;

// The level screen's in-level buttons and pause menu, and the map magic's overhead view.
// Pausing works through the time scale: the menu lets the game run on for half a second behind
// the blur and then stops it; the map view stops it once its overlay has come in.
class PauseManager : public Behaviour, public LevelPause {
    MT_COMPONENT(PauseManager)
public:
    // ---- set on the scene object
    Handle<GameObject> settings;   // the pause menu panel with its settings controls
    Handle<GameObject> joyStick;
    Handle<GameObject> buttons;
    Handle<GameObject> directionalSpot;
    Handle<GameObject> directionLine;
    Handle<GameObject> UI_Panel;
    Handle<GameObject> pauseButton;
    Handle<GameObject> photoButton;
    Handle<GameObject> mapButton;
    Handle<GameObject> mapUI;
    Handle<GameObject> mapEffect;
    Handle<GameObject> photoPanel;   // while it is shown the back key is its own
    Camera* mapCamera = nullptr;
    Camera* mainCamera = nullptr;
    std::shared_ptr<const AnimationClip> mapClip;
    Animator* mapAnim = nullptr;
    Handle<GameObject> flowers;
    Handle<GameObject> grasses;
    Handle<GameObject> foods;
    Handle<GameObject> player;
    Handle<GameObject> exit;
    Handle<GameObject> preloadPanel;
    Handle<ui::Text> preloadText;
    HashIDs* hash = nullptr;
    PlayerHealth* playerHealth = nullptr;

    // ---- captions
    Handle<ui::Text> pauseCaption, continueCaption, restartCaption, exitCaption, musicCaption, effectsCaption,
        controlCaption, touchCaption, joyCaption, gyroCaption, buttonsCaption, leftCaption, rightCaption, soundCaption;

    // ---- taken when created
    PlayerController* playerController = nullptr;
    BlurEffect* mainCameraBlur = nullptr;
    GameManager* GM = nullptr;
    Buttons* buttonsScript = nullptr;
    Joystick* joystickScript = nullptr;
    float halfWait = 0.5f;    // game seconds
    float zeroWait = 0.0f;    // lasts one frame
    float mapClipWait = 0.0f; // the map overlay clip's length

    bool loading = false;
    std::shared_ptr<const SceneLoad> async;
    int progress = 0;
    int currProgress = 0;

    void Awake() override;
    void Start() override;
    // Raised when a key did what one of the screen's buttons does: the scene clicks on it.
    ui::UiEvent<> onKeyAction;
    void Update() override;

    void SetTexts();

    // ---- button handlers
    void PauseGame();
    void Continue();
    void ReloadLevel();
    void QuitLevel();
    void MapButtonClicked();
    void CheatLevel();

    // ---- for the other screens of the level
    void PauseAllInGame(bool val) override;
    void SetCameraBlur(bool val) override;
    void EnableAllUI(bool var) override;
    void EnableUIElements(bool var);
    void ActivateSettings(bool val);

    // ---- level export: handlers for authoring controls a scene may bind;
    // the game's own flow never calls them. The work is LevelExport's (src/level).
    using Rotation = LevelExport::Rotation;
    LevelExport levelExport;   // the exports' working state and the data path they write below
    void SaveLevelBinary();
    void SaveLevelAssets();
    void WriteLevelMap();
    void WriteRnadomLevelMap();

    // ---- timed sequences
    // After `wait` game seconds: time scale 0 when pausing, 1 otherwise.
    SequenceRef Pause(bool pause, float wait);
    SequenceRef EnableMap();
    SequenceRef DisableMap();

private:
    Sequence PauseSequence(bool pause, float wait);
    Sequence EnableMapSequence();
    Sequence DisableMapSequence();
    void ResetControls();
    void SetGroupsActive(bool active);
    void StartLoading(bool reload);

    SequenceRef menuPause_;   // the menu's pending half-second pause
    SequenceRef mapOpen_, mapPause_, mapClose_;   // the map view's way in, its pause, its way out
};

}  // namespace mt
