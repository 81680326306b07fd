// The level scene's own pieces around the behaviours: butterflies in the walls' area, the angel,
// the magic panel, the map view's overlay, the victory's dusk, the button clicks and a playing
// view that keeps the character in sight.
#include <gtest/gtest.h>

#include <string>

#include "ambient/Butterfly.h"
#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "outcome/GoalManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"
#include "screens/PauseManager.h"

namespace mt::test {
namespace {

class Level20 : public CoreWorld {
public:
    Level20() {
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        RegisterGameScenes();
        DirectStart::level = 20;
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        Step(2);
        ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
    }
    ~Level20() { DirectStart::level = 0; }
    float Alpha(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        return o ? o->GetComponent<ui::CanvasGroup>()->alpha : -1.0f;
    }
    LevelReady* ready = nullptr;
};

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
    GameObject::Find("LevelCanvas/PauseButton")->GetComponent<ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(click->isPlaying());
}

}  // namespace
}  // namespace mt::test
