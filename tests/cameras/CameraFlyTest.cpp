/*
 * Drives the level camera through a headless world in fixed frames and checks its pose, flags and
 * hint line at chosen times. FlyScene builds a player, a hint line and the camera, whose CameraFly
 * and FollowPlayer components share one transform: the follow is off during the opening close-up
 * and the special views, and on during play. Tests open the scene, start play with a tap or the
 * first-level tour, or call a flight directly, then step time to just before and just after an
 * expected change. A flight lasts one second after its delay, and positionReady is false from the
 * call until it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/CameraFly.h"
#include "cameras/CameraTemplates.h"
#include "cameras/FollowPlayer.h"
#include "core/Constants.h"
#include "kit/HeadlessWorld.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"

using namespace mt;

namespace {

// 20 ms a frame; the StepSeconds amounts used below are whole numbers of frames, such as 0.48 s
// for 24.
constexpr float kFrame = 1.0f / 50.0f;

glm::vec3 ForwardOf(const glm::vec3& euler) { return EulerToQuat(euler) * glm::vec3(0, 0, 1); }

// Angles as seen, each in [0, 360).
float AngleDiff(float a, float b) {
    // The result lies in 0 to 180: 350 against 10 gives 340, then 20, and -90 against 270 gives
    // 360, which fmod takes to 0.
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The level camera at its playing view (0, 6, -8) looking down 40 degrees, the player at
// (3, 0.5, 4) facing +x with its "ViewCam" point, and the hint line.
struct FlyScene {
    // These pointers are null until Build has run and do not own what they point to; the scene
    // does, so they are of use only while the world has it open.
    GameObject* player = nullptr;
    PlayerController* pc = nullptr;
    GameObject* viewCam = nullptr;
    GameObject* hintLine = nullptr;
    CameraFly* fly = nullptr;
    FollowPlayer* follow = nullptr;
    // Set it before world.Open: Build copies it into the player's controller once.
    bool firstLevel = false;

    static constexpr glm::vec3 kPlayingPos{0.0f, 6.0f, -8.0f};
    static constexpr glm::vec3 kPlayingRot{40.0f, 0.0f, 0.0f};

    void Build(Scene& scene) {
        player = &scene.CreateObject("Player");
        player->SetTag("Player");
        player->transform().SetPosition(glm::vec3(3.0f, 0.5f, 4.0f));
        player->transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
        pc = &player->AddComponent<PlayerController>();
        pc->firstLevel = firstLevel;
        AddViewCam(*player);
        // Find looks the point up by name and its result is used unchecked, so AddViewCam has to
        // come first.
        viewCam = &player->transform().Find("ViewCam")->gameObject();

        hintLine = &scene.CreateObject("HintLine");
        hintLine->AddComponent<ui::Text>();
        hintLine->SetActive(false);

        GameObject& cam = BuildLevelCamera(scene, hintLine);
        // The playing pose must be set inside the Open callback: after Open the camera already
        // stands at its close-up, and initialPosition is expected to hold this pose.
        cam.transform().SetPosition(kPlayingPos);
        cam.transform().SetEulerAngles(kPlayingRot);
        fly = cam.GetComponent<CameraFly>();
        follow = cam.GetComponent<FollowPlayer>();
        // Limits wide enough to hold the character even after a test moves it to (40, 0.5, -12).
        follow->minX = -100, follow->maxX = 100, follow->minZ = -100, follow->maxZ = 100, follow->maxY = 20;
    }
    Transform& cam() const { return fly->transform(); }
    // Joins visibility and text in one value, so text left on an inactive line is not taken for a
    // hint on screen.
    std::string hintShown() const {
        return hintLine->activeSelf() ? hintLine->GetComponent<ui::Text>()->text : std::string("<hidden>");
    }
};

// Takes two frames, one with the pointer down and one after its release, so the press is seen
// before it ends. The back key goes down in the same frame as the pointer when asked for. Both are
// released before returning, otherwise they would still be held in the steps that follow.
void Tap(kit::HeadlessWorld& world, bool withBack = false) {
    InputFeed::PointerDown(0, glm::vec2(640, 360));
    if (withBack) InputFeed::KeyDown(Key::Back);
    world.Step();
    InputFeed::PointerUp(0, glm::vec2(640, 360));
    if (withBack) InputFeed::KeyUp(Key::Back);
    world.Step();
}

TEST(CameraFly, OpensOnACloseUpAndATapStartsPlay) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });

    const glm::vec3 closeUpRot(30.0f, 270.0f, 0.0f);
    // Set back along the forward the camera had before it turned.
    const glm::vec3 closeUp = s.viewCam->transform().position() - ForwardOf(FlyScene::kPlayingRot);
    EXPECT_LT(glm::distance(s.cam().position(), closeUp), 1e-4f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 270.0f), 1e-3f);
    EXPECT_TRUE(s.pc->paused);
    EXPECT_FALSE(s.fly->follow);
    EXPECT_FALSE(s.follow->enabled());
    EXPECT_EQ(s.fly->initialPosition, FlyScene::kPlayingPos);

    // A tap together with the back key is not a start.
    Tap(world, true);
    EXPECT_FALSE(s.fly->follow);
    EXPECT_TRUE(s.pc->paused);

    Tap(world);
    EXPECT_TRUE(s.fly->follow);
    EXPECT_FALSE(s.pc->paused);
    EXPECT_TRUE(s.follow->enabled());
    EXPECT_FALSE(s.fly->positionReady);
    // The follow keeps the close-up's offset.
    EXPECT_LT(glm::distance(s.follow->relCameraPos, closeUp - s.player->transform().position()), 1e-3f);

    world.StepSeconds(1.1f);
    EXPECT_TRUE(s.fly->positionReady);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().x, 40.0f), 0.1f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 0.0f), 0.1f);

    // Further taps start nothing new.
    Tap(world);
    // A new flight would have cleared positionReady, so its staying true shows that this tap
    // started none.
    EXPECT_TRUE(s.fly->positionReady);
}

TEST(CameraFly, CloseUpStaysOnTheCharacterMovedToItsStart) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    const glm::vec3 offset = s.cam().position() - s.player->transform().position();

    // The level builder moves the character a few frames later.
    world.Step(3);
    // A shift of (37, 0, -16); one frame later the camera must have made the same shift without
    // turning.
    s.player->transform().SetPosition(glm::vec3(40.0f, 0.5f, -12.0f));
    world.Step();
    EXPECT_LT(glm::distance(s.cam().position() - s.player->transform().position(), offset), 1e-4f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 270.0f), 1e-3f);

    Tap(world);
    EXPECT_LT(glm::distance(s.follow->relCameraPos, offset), 1e-3f);
}

TEST(CameraFly, FirstLevelWaitsForTheTour) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    s.firstLevel = true;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.fly->hintText = "Safe here";
    Tap(world);
    EXPECT_FALSE(s.fly->follow);
    EXPECT_TRUE(s.pc->paused);

    s.fly->ShowTarget();
    world.StepSeconds(0.9f);
    EXPECT_EQ(s.hintShown(), "<hidden>");
    world.StepSeconds(0.2f);   // 1.1 s
    EXPECT_EQ(s.hintShown(), "Safe here");
    EXPECT_FALSE(s.fly->follow);
    world.StepSeconds(1.5f);   // 2.6 s: over the goal
    // The playing view has no yaw, so its forward has x = 0 and the expected x is tourTargetX
    // itself.
    EXPECT_LT(std::abs(s.cam().position().x - (CameraFly::tourTargetX - ForwardOf(FlyScene::kPlayingRot).x)), 0.05f);
    world.StepSeconds(0.5f);   // 3.1 s: play starts
    EXPECT_TRUE(s.fly->follow);
    EXPECT_FALSE(s.pc->firstLevel);
    EXPECT_FALSE(s.pc->paused);
    EXPECT_TRUE(s.follow->enabled());
    EXPECT_EQ(s.follow->relCameraPos, glm::vec3(0.0f));   // the tour records no offset
    world.StepSeconds(3.8f);   // 6.9 s
    EXPECT_EQ(s.hintShown(), "Safe here");
    world.StepSeconds(0.2f);   // 7.1 s
    EXPECT_EQ(s.hintShown(), "<hidden>");
}

TEST(CameraFly, FirstLevelTourLooksAtTheLevelsGoalAsThePlayingViewLooksAtTheCharacter) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    s.firstLevel = true;
    world.Open("Level", [&](Scene& scene) {
        s.Build(scene);
        GameObject& goal = scene.CreateObject("exit");
        goal.transform().SetPosition(glm::vec3(40.0f, 0.0f, 25.0f));
        s.fly->tourGoal = &goal;
    });
    s.fly->ShowTarget();
    world.StepSeconds(2.6f);   // over the goal
    // The playing view stands at (0, 6, -8) while the character is at (3, 0.5, 4).
    const glm::vec3 expected = glm::vec3(40.0f, 0.0f, 25.0f) + FlyScene::kPlayingPos - glm::vec3(3.0f, 0.0f, 4.0f);
    // Expected is (40, 0, 25) + (0, 6, -8) - (3, 0, 4) = (37, 6, 13). The character's height of
    // 0.5 is left out of the subtraction, so the camera keeps its playing height of 6.
    EXPECT_NEAR(s.cam().position().x, expected.x, 0.05f);
    EXPECT_NEAR(s.cam().position().y, FlyScene::kPlayingPos.y, 0.05f);
    EXPECT_NEAR(s.cam().position().z, expected.z, 0.05f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().x, FlyScene::kPlayingRot.x), 0.5f);
    world.StepSeconds(0.5f);   // back for play
    EXPECT_TRUE(s.fly->follow);
}

TEST(CameraFly, FlightEasesOverOneSecondAfterItsDelay) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.cam().SetPosition(glm::vec3(0.0f));
    s.cam().SetEulerAngles(glm::vec3(20.0f, 350.0f, 0.0f));
    const glm::vec3 fwd = s.cam().forward();
    const glm::vec3 target(10.0f, 4.0f, 0.0f);
    // The camera stops short of the target along the forward it had before the flight, not along
    // the one it turns to.
    const glm::vec3 destination = target - fwd * 2.0f;

    SequenceRef flight = s.fly->MoveToTarget(target, 2.0f, glm::vec3(30.0f, 10.0f, 0.0f), 0.5f);
    EXPECT_FALSE(s.fly->positionReady);
    // Frame 24 of a 25-frame delay: the camera has not moved at all, yet positionReady is already
    // false.
    world.StepSeconds(0.48f);
    EXPECT_EQ(s.cam().position(), glm::vec3(0.0f));
    EXPECT_FALSE(s.fly->positionReady);

    // Half way: smoothstep(0.5) = 0.5, and the yaw went the short way, through 0.
    world.StepSeconds(0.52f);
    EXPECT_NEAR(glm::distance(s.cam().position(), destination * 0.5f), 0.0f, 0.3f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 0.0f), 2.0f);
    EXPECT_FALSE(s.fly->positionReady);

    // 1.52 s in total, one frame past the 0.5 s delay and the one-second flight.
    world.StepSeconds(0.52f);
    EXPECT_TRUE(s.fly->positionReady);
    EXPECT_FALSE(flight.running());
    EXPECT_LT(glm::distance(s.cam().position(), destination), 1e-2f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 10.0f), 0.1f);
}

// The yaw a quarter and half way through the flight tells which way round the camera turned: a
// turn the long way (10 -> 710 for 10 -> 350) meets the short one only at the middle.
struct TurnCase {
    // quarterYaw follows from smoothstep(0.25) = 0.156: from 350 to 10 the short turn is 20
    // degrees, so 350 + 20 * 0.156 = 353.1. midYaw is the middle of the short turn, here 0.
    float fromYaw, toYaw, quarterYaw, midYaw;
};

class CameraFlyTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(CameraFlyTurn, TurnsTheShortWayRound) {
    const TurnCase c = GetParam();
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.cam().SetEulerAngles(glm::vec3(20.0f, c.fromYaw, 0.0f));
    s.fly->MoveToTarget(glm::vec3(0.0f), 0.0f, glm::vec3(20.0f, c.toYaw, 0.0f), 0.0f);
    world.Step(12);   // a quarter of the way, then half: 25 frames of 20 ms
    // Twelve frames are 0.24 s, not 0.25 s, and the tolerance covers that: from 30 to -90,
    // smoothstep(0.24) = 0.145 gives 12.6 against the 11.3 in the table.
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, c.quarterYaw), 1.5f) << c.fromYaw << " -> " << c.toYaw;
    world.Step(13);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, c.midYaw), 1.0f) << c.fromYaw << " -> " << c.toYaw;
    world.StepSeconds(0.6f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, c.toYaw), 0.1f) << c.fromYaw << " -> " << c.toYaw;
}

// Rows cross 0 in both directions, one asks for a negative yaw (-90, seen as 270), and the last
// turns without crossing 0.
INSTANTIATE_TEST_SUITE_P(Cases, CameraFlyTurn,
                         ::testing::Values(TurnCase{350.0f, 10.0f, 353.1f, 0.0f}, TurnCase{10.0f, 350.0f, 6.9f, 0.0f},
                                           TurnCase{270.0f, 0.0f, 284.1f, 315.0f},
                                           TurnCase{30.0f, -90.0f, 11.3f, 330.0f},
                                           TurnCase{100.0f, 200.0f, 115.6f, 150.0f}));

TEST(CameraFly, GameTimeFlightsStopWhilePausedRealTimeOnesDoNot) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.fly->MoveToTarget(glm::vec3(20.0f, 5.0f, 0.0f), 1.0f, glm::vec3(30.0f, 0.0f, 0.0f), 0.0f);
    world.StepSeconds(0.3f);
    world.SetTimeScale(0.0f);
    world.Step();   // shows the progress made up to the pause
    const glm::vec3 frozen = s.cam().position();
    // Two seconds' worth of frames, longer than the whole flight, must not move the camera while
    // the time scale is 0.
    world.Step(100);
    EXPECT_EQ(s.cam().position(), frozen);
    EXPECT_FALSE(s.fly->positionReady);
    world.SetTimeScale(1.0f);
    world.StepSeconds(0.8f);
    EXPECT_TRUE(s.fly->positionReady);

    // The photo flight: one second of real time with the game stopped, ending exactly on its angles.
    world.SetTimeScale(0.0f);
    const glm::vec3 before = s.cam().position();
    SequenceRef photo = s.fly->ShowPhoto();
    EXPECT_TRUE(s.fly->photo);
    EXPECT_FALSE(s.fly->positionReady);
    EXPECT_FALSE(s.follow->enabled());
    EXPECT_EQ(s.fly->prevPosition, before);
    // 49 frames are 0.98 s, just short of the end; two more make 1.02 s.
    world.Step(49);
    EXPECT_FALSE(s.fly->positionReady);
    world.Step(2);
    EXPECT_TRUE(s.fly->positionReady);
    EXPECT_FALSE(photo.running());
    const glm::vec3 e = s.cam().eulerAngles();
    EXPECT_LT(AngleDiff(e.x, 25.0f), 1e-3f);
    EXPECT_LT(AngleDiff(e.y, 90.0f - 180.0f), 1e-3f);

    s.fly->MoveBackWithoutDelay();
    EXPECT_FALSE(s.fly->photo);
    EXPECT_TRUE(s.follow->enabled());
    world.Step(52);
    EXPECT_TRUE(s.fly->positionReady);
    // The pitch was 30 when the photo began, so 40 shows that the way back leads to the playing
    // view's angles, not to those held before the photo.
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().x, FlyScene::kPlayingRot.x), 1e-3f);
    world.SetTimeScale(1.0f);
}

TEST(CameraFly, ASecondHintReplacesTheTextButNotTheFirstHintsEnd) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.fly->ShowHint("first", 0.0f);
    EXPECT_EQ(s.hintShown(), "first");
    world.StepSeconds(4.0f);
    // The first hint's six seconds run on from its own start, so this text is on screen for about
    // two seconds only.
    s.fly->ShowHint("second", 0.0f);
    EXPECT_EQ(s.hintShown(), "second");
    world.StepSeconds(1.9f);   // 5.9 s
    EXPECT_EQ(s.hintShown(), "second");
    world.StepSeconds(0.2f);   // 6.1 s: the first hint's timer hides the line
    EXPECT_EQ(s.hintShown(), "<hidden>");
    world.StepSeconds(4.0f);   // 10.1 s: the second one's timer finds it hidden
    EXPECT_EQ(s.hintShown(), "<hidden>");
}

TEST(CameraFly, DeathAndVictoryViews) {
    kit::HeadlessWorld world(kFrame);
    FlyScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    Tap(world);
    world.StepSeconds(1.5f);
    ASSERT_TRUE(s.follow->enabled());

    // The follow stays on through the 0.5 s delay and goes off as the flight begins: still on at
    // 0.4 s, off at 0.6 s. By 1.7 s the flight is over.
    s.fly->ShowDeath(0.5f);
    world.StepSeconds(0.4f);
    EXPECT_TRUE(s.follow->enabled());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(s.follow->enabled());
    world.StepSeconds(1.1f);
    EXPECT_TRUE(s.fly->positionReady);
    const glm::vec3 e = s.cam().eulerAngles();
    EXPECT_LT(AngleDiff(e.x, 55.0f), 0.1f);
    EXPECT_LT(AngleDiff(e.y, 270.0f), 0.1f);   // facing back against the player's 90

    // Unlike MoveToTarget with a distance, this ends on the given position itself. It starts
    // without a delay, and the follow stays off afterwards.
    s.fly->ShowVictory(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(10.0f, 180.0f, 0.0f));
    world.StepSeconds(1.1f);
    EXPECT_LT(glm::distance(s.cam().position(), glm::vec3(1.0f, 2.0f, 3.0f)), 1e-2f);
    EXPECT_LT(AngleDiff(s.cam().eulerAngles().y, 180.0f), 0.1f);
    EXPECT_FALSE(s.follow->enabled());
}

}  // namespace
