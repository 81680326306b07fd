// The level scene's own pieces around the behaviours: butterflies in the walls' area, the angel,
// the magic panel, the map view's overlay, the victory's dusk, the button clicks, a playing
// view that keeps the character in sight and trees that fade when they stand in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ambient/Butterfly.h"
#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "kit/Geometry.h"
#include "kit/PlayerInput.h"
#include "core/GameManager.h"
#include "core/Messages.h"
#include "level/LevelController.h"
#include "outcome/GoalManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"
#include "screens/PauseManager.h"
#include "screens/Settings.h"

namespace mt::test {
namespace {

class Level20 : public CoreWorld {
public:
    explicit Level20(const char* language = nullptr, bool sound = true) {
        if (language) store->SetString("language", language);
        store->SetInt("masterVol", sound ? 1 : 0);
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        RegisterGameScenes();
        DirectStart::Current().level = 20;
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        Step(2);
        ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
    }
    float Alpha(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        return o ? o->GetComponent<ui::CanvasGroup>()->alpha : -1.0f;
    }
    LevelReady* ready = nullptr;
};

// The level a direct start opens belongs to its engine: a second engine opens its own.
TEST(LevelPieces, DirectStartBelongsToItsEngine) {
    Engine first;
    DirectStart::Current().level = 20;
    {
        Engine second;
        EXPECT_EQ(DirectStart::Current().level, 0);
        DirectStart::Current().level = 7;
    }
    EXPECT_EQ(DirectStart::Current().level, 20);
}

TEST(LevelPieces, ButterfliesWakeInsideTheWallsOnceTheLevelStands) {
    Level20 game;
    ASSERT_NE(game.ready, nullptr);
    GameObject* group = GameObject::Find(Constants::OBJ_PATH_BUTTERFLIES);
    ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
    game.Step();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->activeInHierarchy());
    auto flies = group->GetComponentsInChildren<Butterfly>();
    ASSERT_GE(flies.size(), 2u);
    for (Butterfly* b : flies) {
        // Level 20's gully is 32 wide and 30 long: the area is the walls', not the place it starts.
        EXPECT_GT(b->maxX - b->minX, 25.0f);
        EXPECT_GT(b->maxZ - b->minZ, 22.0f);
        EXPECT_TRUE(b->isMoving);
    }
    game.StepSeconds(3.0f);
    for (Butterfly* b : flies) {
        const glm::vec3 p = b->transform().position();
        EXPECT_GT(p.x, b->minX - 0.5f);
        EXPECT_LT(p.x, b->maxX + 0.5f);
        EXPECT_NEAR(p.y, 1.5f, 0.01f) << "no gravity: the height stays";
    }
    EXPECT_FALSE(game.log().Contains(LogLevel::Warning, "no wall marker"));
}

TEST(LevelPieces, MagicPanelShadowAngelAndMapViewAreWired) {
    Level20 game;
    ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* pc = player->GetComponent<PlayerController>();
    auto* health = player->GetComponent<PlayerHealth>();
    ASSERT_NE(health->angel, nullptr);
    ASSERT_NE(health->angel->GetComponent<Animator>(), nullptr);

    // A grant pops its icon up and fades it within the clip, whose length times the burst.
    ASSERT_NE(pc->magicAnimator, nullptr);
    ASSERT_TRUE(pc->defenceClip && pc->waterClip && pc->mapClip);
    EXPECT_NEAR(pc->waitDefence, pc->defenceClip->length(), 1e-6f);
    EXPECT_GT(pc->waitDefence, 1.0f);
    pc->magicAnimator->SetTrigger("MagicDefence");
    game.StepSeconds(0.6f);
    EXPECT_NEAR(game.Alpha("LevelCanvas/MagicPanel/Defence"), 1.0f, 1e-3f);
    EXPECT_NEAR(game.Alpha("LevelCanvas/MagicPanel/Water"), 0.0f, 1e-3f);
    pc->magicAnimator->SetTrigger("MagicWater");   // a second grant during the first
    game.StepSeconds(0.3f);
    EXPECT_NEAR(game.Alpha("LevelCanvas/MagicPanel/Defence"), 0.0f, 1e-3f);
    game.StepSeconds(pc->waitWater);
    EXPECT_NEAR(game.Alpha("LevelCanvas/MagicPanel/Water"), 0.0f, 1e-3f);

    // The map view fades in for the length of its clip and out again on "MapOut".
    auto* pm = GameObject::Find("PauseManager")->GetComponent<PauseManager>();
    ASSERT_NE(pm->mapAnim, nullptr);
    EXPECT_GT(pm->mapClipWait, 0.1f);
    EXPECT_NE(pm->mapEffect.get(), pm->mapUI.get());
    pm->mapUI->SetActive(true);
    game.Step();
    EXPECT_LT(game.Alpha("PauseCanvas/MapUI"), 0.2f);
    game.StepSeconds(pm->mapClipWait + 0.05f);
    EXPECT_NEAR(game.Alpha("PauseCanvas/MapUI"), 1.0f, 1e-3f);
    pm->mapAnim->SetTrigger("MapOut");
    game.StepSeconds(pm->mapClipWait + 0.05f);
    EXPECT_NEAR(game.Alpha("PauseCanvas/MapUI"), 0.0f, 1e-3f);

    // The victory's dusk falls over a second and stays.
    auto* goal = GameObject::FindWithTag("GameController")->scene()->FindRoot("Environment")->GetComponentInChildren<GoalManager>();
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(goal->shadowAnim.get(), nullptr);
    EXPECT_NEAR(game.Alpha("LevelCanvas/ExitShadow"), 0.0f, 1e-3f);
    goal->shadowAnim->SetTrigger("Shadow");
    game.StepSeconds(1.2f);
    EXPECT_NEAR(game.Alpha("LevelCanvas/ExitShadow"), 1.0f, 1e-3f);
}

TEST(LevelPieces, PlayKeepsTheCharacterInViewAndThePauseButtonClicks) {
    Level20 game;
    ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
    game.Step(5);
    GameObject* player = GameObject::FindWithTag("Player");
    Camera* cam = GameObject::Find("Main Camera")->GetComponent<Camera>();
    auto inView = [&] {
        const glm::vec3 v = cam->WorldToViewportPoint(player->transform().position());
        return v.z > 0.0f && v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f;
    };
    EXPECT_TRUE(inView()) << "the opening close-up shows the character";
    InputFeed::PointerDown(0, {960, 700});
    game.Step();
    InputFeed::PointerUp(0, {960, 700});
    ASSERT_TRUE(game.StepUntil([&] { return cam->GetComponent<CameraFly>()->follow; }, 60));
    game.StepSeconds(4.0f);
    EXPECT_TRUE(inView()) << "the playing view keeps the character in sight";

    auto* click = GameObject::Find("ButtonSound")->GetComponent<AudioSource>();
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->isPlaying());
    kit::PlayerInput(game).Press("LevelCanvas/PauseButton");
    EXPECT_TRUE(click->isPlaying());
}

TEST(LevelPieces, ATreeBetweenTheCameraAndTheRollingCharacterFades) {
    Level20 game;
    ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
    // A copy of one of the level's own trees, planted ahead of the start and a little to the
    // right: the character rolls past its trunk and on behind its crown.
    GameObject* source = nullptr;
    for (const char* group : {Constants::OBJ_PATH_FIRS, Constants::OBJ_PATH_FIR2S, Constants::OBJ_PATH_TREE1S,
                              Constants::OBJ_PATH_TREE2S}) {
        GameObject* g = GameObject::Find(group);
        if (!source && g && !g->transform().children().empty()) source = &g->transform().children()[0]->gameObject();
    }
    ASSERT_NE(source, nullptr) << "level 20 has no tree";
    GameObject* player = GameObject::FindWithTag("Player");
    GameObject& tree = Instantiate(*source, source->transform().parent());
    const glm::vec3 start = player->transform().position();
    tree.transform().SetPosition({start.x + 1.2f, source->transform().position().y, start.z + 3.5f});
    Animator* anim = tree.GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    game.Step(2);
    Bounds model = tree.GetComponentInChildren<MeshRenderer>()->bounds();
    for (MeshRenderer* r : tree.GetComponentsInChildren<MeshRenderer>()) model.Encapsulate(r->bounds());

    Transform& cam = GameObject::Find("Main Camera")->transform();
    InputFeed::PointerDown(0, {960, 700});
    game.Step();
    InputFeed::PointerUp(0, {960, 700});
    ASSERT_TRUE(game.StepUntil([&] { return cam.gameObject().GetComponent<CameraFly>()->follow; }, 60));
    game.StepSeconds(1.0f);

    InputFeed::KeyDown(Key::Up);
    int hidden = 0, shown = 0;
    bool wasHidden = false;
    for (int i = 0; i < 400 && player->transform().position().z < model.max().z + 6.0f; ++i) {
        game.Step();
        // One frame's grace: the trigger reports at the next physics step.
        const bool hides = kit::SegmentCrossesBox(cam.position(), player->transform().position(), model);
        if (hides && wasHidden) {
            ++hidden;
            if (anim->GetBool("Visible")) ++shown;
        }
        wasHidden = hides;
    }
    InputFeed::KeyUp(Key::Up);
    EXPECT_GT(hidden, 10) << "the character never rolled behind the tree";
    EXPECT_EQ(shown, 0) << "frames with the character behind the tree while the tree stayed solid";
    EXPECT_GT(player->transform().position().z, tree.transform().position().z + 1.0f) << "the character got stuck";
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

// Every caption the level controller translates is one the scene built, and a language with its
// own font gives it to all of them (the control choice, the pause menu's toggles, the hint line).
TEST(LevelPieces, EveryCaptionOfTheLevelGetsItsTextAndTheLanguagesFont) {
    Level20 game("ja");
    ASSERT_EQ(GameManager::gameLang, "ja");
    auto* level = GameObject::FindWithTag("GameController")->GetComponent<LevelController>();
    ASSERT_NE(level, nullptr);
    game.Step();
    const std::pair<const char*, ui::Text*> captions[] = {
        {"loading", level->loadingCaption},   {"pause", level->pauseCaption},       {"music", level->musicCaption},
        {"effects", level->soundCaption},     {"control", level->controlCaption},   {"touch", level->touchCaption},
        {"gyro", level->gyroCaption},         {"joystick", level->joyCaption},      {"buttons", level->buttonsCaption},
        {"continue", level->continueCaption}, {"restart", level->reloadCaption},    {"quit", level->quitCaption},
        {"right", level->rightCaption},       {"left", level->leftCaption},         {"choose", level->initCaption},
        {"choose touch", level->itouchCaption}, {"choose joystick", level->ijoyCaption},
        {"choose buttons", level->ibuttonsCaption}, {"choose gyro", level->igyroCaption},
        {"hint line", level->magicCaption},   {"sound", level->soundToggleCaption}, {"keys", level->ikeysCaption},
        {"start", level->startCaption},
    };
    ASSERT_NE(level->jaFont, nullptr);
    for (auto [name, caption] : captions) {
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_EQ(caption->font, level->jaFont) << name;
    }
    EXPECT_EQ(level->soundToggleCaption->text, GameManager::Text(Messages::SOUND));
    EXPECT_EQ(level->itouchCaption->text, GameManager::Text(Messages::TOUCHPAD));
    EXPECT_EQ(level->ikeysCaption->text, GameManager::Text(Messages::STEER_KEYS));
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

// The pause menu's sound toggle says "Sound" and starts as stored; a press on its caption flips it.
TEST(LevelPieces, ThePauseMenusSoundToggleShowsTheStoredChoice) {
    Level20 game(nullptr, false);
    ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
    kit::PlayerInput input(game);
    input.Key(Key::Enter);   // play starts: the pause button is there to pause
    auto* pc = GameObject::FindWithTag("Player")->GetComponent<PlayerController>();
    ASSERT_TRUE(game.StepUntil([&] { return !pc->paused; }, 120));
    input.Key(Key::P);
    GameObject* menu = GameObject::Find("PauseCanvas/PauseMenu");
    ASSERT_TRUE(menu && menu->activeInHierarchy());
    auto* settings = menu->GetComponent<class Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->soundToggle->label()->text, GameManager::Text(Messages::SOUND));
    EXPECT_FALSE(settings->soundToggle->isOn());
    EXPECT_FALSE(GameManager::Instance()->IsSoundEnabled());
    input.TapOn("PauseCanvas/PauseMenu/SoundToggle/Label");
    EXPECT_TRUE(settings->soundToggle->isOn());
    EXPECT_TRUE(GameManager::Instance()->IsSoundEnabled());
}

}  // namespace
}  // namespace mt::test
