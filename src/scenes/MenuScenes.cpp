// The two screens that are built whole by their own folders' builders: the main menu and the
// game-over screen. Here they get what every scene of the game needs around them.
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Tags.h"
#include "outcome/GameOver.h"
#include "screens/GameOverSceneUi.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneCommon.h"
#include "scenes/SceneParts.h"
#include "screens/MainMenuSceneUi.h"
#include "screens/MenuController.h"

namespace mt {

void BuildMainMenu(SceneBuild& build) {
    Scene& scene = build.scene();
    // The first scene of the app: the game manager and the music player live here.
    AddPersistentObjects(scene);
    AddEventManager(scene);
    AddSceneMusic(scene, "menu.ogg", true);
    MenuController& menu = BuildMainMenuUi(scene);
    menu.gameObject().SetTag(Tags::gameController);
    ButtonSound& click = AddButtonSound(scene);
    ClickOnAllButtons(click, scene);
    ClickOnKeys(click, menu.onKeyAction);
}

void BuildGameOver(SceneBuild& build) {
    Scene& scene = build.scene();
    const bool direct = GameManager::Instance() == nullptr;
    GameManager* gm = EnsurePersistentObjects(scene);
    // Opened straight from the command line there is no level behind it: show the defeat,
    // which records nothing, rather than an empty screen.
    if (direct && gm && gm->gameResult == Constants::RESULT_UNKNOWN) gm->gameResult = Constants::RESULT_FAIL;
    GameOver& over = BuildGameOverUi(scene);
    over.gameObject().SetTag(Tags::gameController);
    ButtonSound& click = AddButtonSound(scene);
    ClickOnAllButtons(click, scene);
    ClickOnKeys(click, over.onKeyAction);
}

void RegisterGameScenes() {
    SceneManager::Register(Constants::SCENE_MAIN, BuildMainMenu);
    SceneManager::Register(Constants::SCENE_MAP, BuildMap);
    SceneManager::Register(Constants::SCENE_INTRO, BuildComics);
    SceneManager::Register(Constants::SCENE_LEVEL, BuildLevel);
    SceneManager::Register(Constants::SCENE_OVER, BuildGameOver);
}

}  // namespace mt
