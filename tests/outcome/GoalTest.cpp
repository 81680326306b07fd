// The exit: the level is won once, by the player character only; the game-over scene follows
// three seconds of game time later.
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "outcome/GoalManager.h"
#include "outcome/OutcomeTemplates.h"
#include "outcome/ScoreManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneManager.h"
#include "player/ControlsWorld.h"
#include "screens/PauseManager.h"

namespace mt {
namespace {

// Adds the exit, the shadow, the pause manager and a bear to the level that ControlsWorld opens.
// The scene builder captures `this` and fills the raw pointers while the level is being built, so
// they can be used only after the constructor has run.
struct GoalWorld : test::ControlsWorld {
    GoalManager* goal = nullptr;
    ScoreManager* score = nullptr;
    Animator* shadow = nullptr;
    GameObject* bear = nullptr;
    bool gameOverBuilt = false;
    Handle<GameObject> watched;          // checked when the game-over scene is built
    bool watchedShownAtSwitch = true;

    explicit GoalWorld(int level = 2) {
        // Registered before the level opens, so the scene is known by the time the goal asks for
        // it. The builder runs at the moment of the switch, which lets it note what was still
        // visible then.
        SceneManager::Register(Constants::SCENE_OVER, [this](SceneBuild&) {
            gameOverBuilt = true;
            // An unset handle also gives false, so this says something only when the test has set
            // `watched` beforehand.
            watchedShownAtSwitch = watched && watched->activeSelf();
        });
        OpenLevel(level, true, [this](Scene& s) {
            score = &BuildScoreLabel(*canvas);
            GameObject& exit = s.CreateObject("HoleExit");
            exit.transform().SetPosition({6, 0, 0});
            auto& volume = exit.AddComponent<BoxCollider>();
            volume.isTrigger = true;
            // About x = 6 the volume reaches from 5.25 to 6.75, so the bear's start at -6 and the
            // player's retreat to 0 lie well outside it.
            volume.size = {1.5f, 2, 1.5f};
            GameObject& view = GameObject::Create("ViewCam", &exit.transform());
            view.transform().SetLocalPosition({0, 2, 4});
            view.transform().SetLocalEulerAngles({20, 0, 0});

            GameObject& shadowObject = s.CreateObject("Shadow");
            auto c = std::make_shared<AnimatorController>("shadow");
            c->AddTrigger("Shadow");
            c->AddState("Idle");
            c->AddState("Shadow");
            c->AddTransition("Idle", "Shadow").If("Shadow");
            shadow = &shadowObject.AddComponent<Animator>(c);

            GameObject& pauseObject = s.CreateObject("PauseManager");
            // Kept inactive while the component is added and its fields are set, so that the
            // references are in place when the object is activated below.
            pauseObject.SetActive(false);
            PauseManager& pause = pauseObject.AddComponent<PauseManager>();
            pause.joyStick = controls.joystickObject;
            pause.buttons = controls.buttonsObject;
            pause.directionalSpot = controls.dirSpot;
            pauseObject.SetActive(true);

            goal = &AttachGoal(exit);
            goal->shadowAnim = shadow;
            goal->pauseManager = &pause;

            bear = &s.CreateObject("Bear");
            bear->transform().SetPosition({-6, 0.5f, 0});
            // With a body and a collider of its own the bear is a real visitor to the trigger
            // volume, so ignoring it has to be the goal's decision.
            bear->AddComponent<Rigidbody>();
            bear->AddComponent<SphereCollider>();
        });
        pc->scoreManager = score;
        StepPhysics(5);
    }
    // Clears the velocity so that earlier motion does not carry the object out of place, then runs
    // two physics steps so that entering or leaving a trigger volume is noticed before the caller
    // checks.
    void Teleport(GameObject& o, glm::vec3 p) {
        o.transform().SetPosition(p);
        if (auto* body = o.GetComponent<Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
        StepPhysics(2);
    }
    void EnterExit() { Teleport(pc->gameObject(), {6, 0.5f, 0}); }
    bool shadowFired() const { return shadow->GetCurrentAnimatorStateInfo(0).IsName("Shadow"); }
    std::string sceneName() const { return SceneManager::activeSceneName(); }
};

TEST(GoalTest, EnteringRecordsTheScoreAndStarsAndStopsTheControls) {
    GoalWorld world;
    world.gm->setTotalLevelScore(9);   // stars at 3, 6 and 9
    world.gm->inputType = Constants::INPUT_TYPE_JOYSTICK;
    world.pc->setInputType();
    // A score of 7 passes the thresholds 3 and 6 but not 9, which gives two stars.
    world.score->score = 7;

    world.EnterExit();
    EXPECT_TRUE(world.goal->entered);
    EXPECT_EQ(world.gm->gameResult, Constants::RESULT_VICTORY);
    // Scores and stars are stored from index 0, so level 2, the default of this world, is at index
    // 1.
    EXPECT_EQ(GameManager::levelScores[1], 7);
    EXPECT_EQ(GameManager::levelStars[1], 2);
    EXPECT_EQ(world.gm->getLevelStars(2), 2);
    EXPECT_TRUE(world.store->HasKey("level_scores"));
    EXPECT_TRUE(world.pc->victory);
    EXPECT_FALSE(world.controls.joystickObject->activeSelf());
    EXPECT_TRUE(world.goal->audioEnd->isPlaying());
    EXPECT_TRUE(world.goal->audioVemly->isPlaying());
    // Separate sources let both sounds play at the same time; one source could not hold the two
    // clips at once.
    EXPECT_NE(world.goal->audioEnd.get(), world.goal->audioVemly.get());
    EXPECT_FALSE(world.camera->GetComponent<CameraFly>()->positionReady) << "the camera flies to the winning view";
}

TEST(GoalTest, ShadowAtTwoSecondsGameOverAtThreeWaitingOutAPause) {
    GoalWorld world;
    world.gm->inputType = Constants::INPUT_TYPE_JOYSTICK;
    world.EnterExit();
    // Shown again by something else meanwhile: the pause menu hides it before the switch.
    world.controls.joystickObject->SetActive(true);
    // Game time since the entry runs 1.9, then 2.1, 2.8 and 3.1 seconds, which brackets the shadow
    // at 2 and the scene switch at 3 from both sides.
    world.StepSeconds(1.9f);
    EXPECT_FALSE(world.shadowFired());
    // Paused behind the menu: game time stands still, and so do both waits.
    world.SetTimeScale(0.0f);
    // These 300 frames add no game time, so a wait measured in frames or in real time would end
    // here and fail the checks below.
    world.Step(300);
    EXPECT_FALSE(world.shadowFired());
    EXPECT_EQ(world.sceneName(), "Level");
    world.SetTimeScale(1.0f);
    world.StepSeconds(0.2f);
    EXPECT_TRUE(world.shadowFired());
    world.StepSeconds(0.7f);
    EXPECT_EQ(world.sceneName(), "Level");
    EXPECT_FALSE(world.gameOverBuilt);
    EXPECT_TRUE(world.controls.joystickObject->activeSelf());
    // Set while the joystick is still shown, so a false reading at the switch can only mean that
    // it was hidden in the last 0.3 seconds.
    world.watched = world.controls.joystickObject;
    world.StepSeconds(0.3f);
    EXPECT_TRUE(world.gameOverBuilt);
    EXPECT_EQ(world.sceneName(), Constants::SCENE_OVER);
    EXPECT_FALSE(world.watchedShownAtSwitch) << "the pause menu hid the in-level controls first";
}

TEST(GoalTest, OnlyThePlayersFirstEntryCounts) {
    GoalWorld world;
    world.gm->setTotalLevelScore(10);
    world.Teleport(*world.bear, {6, 0.5f, 0});
    EXPECT_FALSE(world.goal->entered) << "a bear in the exit does nothing";
    EXPECT_EQ(world.gm->gameResult, Constants::RESULT_UNKNOWN);

    // With a total of 10, a score of 4 is enough for one star and too little for two. The later 10
    // would give three, so a second recording would show in both arrays.
    world.score->score = 4;
    world.EnterExit();
    ASSERT_TRUE(world.goal->entered);
    // Bounced out and back in with more points: the first entry stands.
    world.Teleport(world.pc->gameObject(), {0, 0.5f, 0});
    world.score->score = 10;
    world.EnterExit();
    EXPECT_EQ(GameManager::levelScores[1], 4);
    EXPECT_EQ(GameManager::levelStars[1], 1);
}

TEST(GoalTest, TheScoreAtEntryReplacesAnEarlierBest) {
    GoalWorld world;
    world.gm->setTotalLevelScore(9);
    // Stores a full score for level 2 directly, so there is a better result for the entry to
    // overwrite. The 2 that follows is below the first threshold of 3 and takes the stars from
    // three to none.
    world.gm->setLevelScore(9);
    ASSERT_EQ(GameManager::levelStars[1], 3);
    world.score->score = 2;
    world.EnterExit();
    EXPECT_EQ(GameManager::levelScores[1], 2);
    EXPECT_EQ(GameManager::levelStars[1], 0);
}

}  // namespace
}  // namespace mt
