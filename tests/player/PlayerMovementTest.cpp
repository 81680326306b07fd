/*
 * Runs the real player template in a small world to check how steering becomes force, how a roll
 * ends, which way the character faces, and when idle effects and buttons appear. The tests set the
 * controller's fields directly, advance the world step by step and read back the controller, body,
 * animator and scene objects. An unlocked step clears the direction it has read, so Steer writes
 * it again before each step. The idle timers follow w.now, which moves only when a test changes
 * it, while motion and button delays follow the stepped frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerWorld.h"
#include "platform/input/Input.h"

namespace mt::test {
namespace {

// The expected directions and forces are rounded to four decimals, so they are compared within
// this margin and not exactly.
constexpr float kEps = 1e-4f;

// Yaw in degrees. The tests below use 90 for a velocity along +x and 180 for one along -z.
float Heading(const GameObject& o) { return o.transform().eulerAngles().y; }

// One row of the force table. The input type decides whether the tilt reading or the pair h, v
// drives the step.
struct ForceCase {
    const char* name;
    int inputType;
    glm::vec3 tilt;        // accelerometer reading, tilt rows only
    float h, v;            // direction written by the control, other rows
    // The listed values are the raw direction divided by the sum of its absolute parts, then
    // multiplied by 1.5 if those parts differ by less than 0.4. For 30 degrees, 0.866 and 0.5
    // become 0.634 and 0.366, and the gap of 0.366 raises them to 0.951 and 0.549. At 20 degrees
    // the gap is 0.598, so only the division applies.
    glm::vec2 shaped;      // the direction after shaping
    // The limit works on each axis: straight right asks for 2 and is cut to 1, while 45 degrees
    // asks for 1.5 on both axes and keeps it under the slanted limit of 2.
    glm::vec2 force;       // x and z of the force per step
};

// speed and gyroSpeed 100, maxSpeed 1, doubleSpeedMultiplier 2, step 0.02 s: a unit direction
// asks for 2 per step before the limit, which is 2 for a slanted touch direction and 1 otherwise.
const ForceCase kForceCases[] = {
    {"straight right", Constants::INPUT_TYPE_JOYSTICK, {}, 0.4f, 0.0f, {1.0f, 0.0f}, {1.0f, 0.0f}},
    {"45 degrees", Constants::INPUT_TYPE_JOYSTICK, {}, 0.7f, 0.7f, {0.75f, 0.75f}, {1.5f, 1.5f}},
    {"30 degrees", Constants::INPUT_TYPE_JOYSTICK, {}, 0.866f, 0.5f, {0.9510f, 0.5490f}, {1.9020f, 1.0980f}},
    {"20 degrees", Constants::INPUT_TYPE_JOYSTICK, {}, 0.940f, 0.342f, {0.7332f, 0.2668f}, {1.4664f, 0.5336f}},
    {"down left", Constants::INPUT_TYPE_JOYSTICK, {}, -0.1f, -0.9f, {-0.1f, -0.9f}, {-0.2f, -1.8f}},
    {"tilt diagonal keeps the single limit", Constants::INPUT_TYPE_GYRO, {0.3f, 0.3f, -0.9f}, 0, 0,
     {0.75f, 0.75f}, {1.0f, 1.0f}},
    // A short push along one axis is within 0.4 of a diagonal by the shaping rule, so it gets the 1.5.
    {"tilt short push", Constants::INPUT_TYPE_GYRO, {0.0f, 0.2f, -0.98f}, 0, 0, {0.0f, 1.5f}, {0.0f, 1.0f}},
    {"short push", Constants::INPUT_TYPE_JOYSTICK, {}, 0.0f, 0.3f, {0.0f, 1.5f}, {0.0f, 1.0f}},
};

class ForceModel : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModel, DirectionBecomesACappedForcePerStep) {
    const ForceCase& c = GetParam();
    // With no floor and no gravity, the steering force alone changes the velocity, so the sum
    // below can be exact.
    PlayerWorld w(false, false);
    w.pc->speed = 100.0f;
    w.pc->gyroSpeed = 100.0f;
    w.pc->maxSpeed = 1.0f;
    w.pc->doubleSpeedMultiplier = 2.0f;
    w.body->mass = 2.0f;
    w.body->drag = 0.0f;
    w.GM->inputType = c.inputType;
    if (c.inputType == Constants::INPUT_TYPE_GYRO) {
        // The identity rotation leaves the reading as it is, so tilt x and y act directly as the
        // direction.
        w.pc->calibrationQuaternion = glm::quat(1, 0, 0, 0);
        InputFeed::Tilt(c.tilt);
    }

    const int steps = 10;
    // Tilt rows pass zeros here, so their force can come only from the accelerometer reading fed
    // above.
    w.Steer(c.h, c.v, steps);

    // movement holds the force of the latest step, not a total over all ten.
    EXPECT_NEAR(w.pc->movement.x, c.force.x, kEps);
    EXPECT_EQ(w.pc->movement.y, 0.0f);
    EXPECT_NEAR(w.pc->movement.z, c.force.y, kEps);
    // A continuous force over each step, divided by the mass.
    glm::vec3 vel = w.body->velocity();
    // For 45 degrees this is 10 * 1.5 / 2 * 0.02 = 0.15. Drag has to be zero for the steps to add
    // up this way.
    EXPECT_NEAR(vel.x, steps * c.force.x / 2.0f * PlayerWorld::kStep, 1e-3f);
    EXPECT_NEAR(vel.z, steps * c.force.y / 2.0f * PlayerWorld::kStep, 1e-3f);
    EXPECT_NEAR(vel.y, 0.0f, 1e-4f);
    // The shaped direction only shows through the force; what the step read is cleared after it.
    EXPECT_EQ(w.pc->moveHorizontal, 0.0f);
    EXPECT_EQ(w.pc->moveVertical, 0.0f);
    EXPECT_TRUE(w.pc->isMoving);
    EXPECT_FALSE(w.pc->beginState);

    // Shaping is called directly on the raw input, because the steps above have already consumed
    // and cleared theirs.
    w.pc->moveHorizontal = c.h;
    w.pc->moveVertical = c.v;
    if (c.inputType == Constants::INPUT_TYPE_GYRO) {
        w.pc->moveHorizontal = c.tilt.x;
        w.pc->moveVertical = c.tilt.y;
    }
    w.pc->NormalizeMovementValues();
    EXPECT_NEAR(w.pc->moveHorizontal, c.shaped.x, kEps);
    EXPECT_NEAR(w.pc->moveVertical, c.shaped.y, kEps);
}

INSTANTIATE_TEST_SUITE_P(Directions, ForceModel, ::testing::ValuesIn(kForceCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "45 degrees" becomes "45_degrees". Names must
                             // also stay unique after this replacement.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(PlayerMovementTest, ReleasedCharacterRollsOnUntilSlowEnoughThenStopsUpright) {
    PlayerWorld w;
    w.pc->speed = 400.0f;
    w.pc->maxSpeed = 6.0f;
    w.body->drag = 2.0f;
    Animator* anim = w.player->GetComponent<Animator>();

    w.Steer(1.0f, 0.0f, 60);
    // getVelocityValue returns the squared speed, so 4 means faster than 2 units a second.
    // minVelocity is compared with the same squared value.
    ASSERT_GT(w.pc->getVelocityValue(), 4.0f);
    EXPECT_TRUE(anim->GetBool("Rolling"));
    EXPECT_TRUE(w.pc->rollAudio->isPlaying());

    int stepsRolling = 0;
    // The limit of 2000 steps, 40 seconds of game time, keeps the loop from running forever if the
    // character never stops.
    while (w.pc->isMoving && stepsRolling < 2000) {
        const float before = w.pc->getVelocityValue();
        w.Steer(0.0f, 0.0f);
        ++stepsRolling;
        // The step compares the speed it starts with against the threshold.
        if (w.pc->isMoving) {
            EXPECT_TRUE(anim->GetBool("Rolling"));
            EXPECT_GT(before, w.pc->minVelocity);
        } else {
            EXPECT_LE(before, w.pc->minVelocity);
        }
    }
    // Tells a real stop apart from a loop that merely ran out of steps.
    ASSERT_FALSE(w.pc->isMoving);
    EXPECT_GT(stepsRolling, 1);
    EXPECT_FALSE(anim->GetBool("Rolling"));
    EXPECT_FALSE(w.pc->rollAudio->isPlaying());
    EXPECT_TRUE(w.body->freezeRotation());
    EXPECT_FALSE(w.pc->movingRotationFixed);

    // The upright pose is checked after two further steps, not in the step that ended the roll.
    w.StepPhysics(2);
    glm::vec3 e = w.player->transform().eulerAngles();
    // Wraps the angle into a range around zero, so a tiny negative tilt passes: 359.995 becomes
    // 179.995 after the fmod, then -0.005.
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
    EXPECT_TRUE(w.pc->rotationFixed);
}

TEST(PlayerMovementTest, LockedStepKeepsTheDirectionAndPushesNothing) {
    PlayerWorld w(false, false);
    w.pc->speed = 100.0f;
    w.pc->maxSpeed = 1.0f;
    // A locked step must skip the idle check too, so this time has to stay unchanged although the
    // clock jumps ahead.
    const double checkedAt = w.pc->prevTime;
    w.now += 60.0;   // a random-idle check is overdue

    // Each flag is set alone and cleared at the end of its pass, which shows that any one of them
    // is enough to lock the step.
    for (bool PlayerController::*lock : {&PlayerController::swimmingInSwamp, &PlayerController::swimmingInRiver,
                                         &PlayerController::victory,
                                         &PlayerController::paused}) {
        w.pc->*lock = true;
        w.pc->moveHorizontal = 0.5f;
        w.pc->moveVertical = -0.25f;
        w.StepPhysics(3);
        // An unlocked step would have reset both values to zero.
        EXPECT_EQ(w.pc->moveHorizontal, 0.5f);
        EXPECT_EQ(w.pc->moveVertical, -0.25f);
        EXPECT_EQ(w.pc->movement, glm::vec3(0.0f));
        EXPECT_LT(w.pc->getVelocityValue(), 1e-10f);
        EXPECT_EQ(w.pc->prevTime, checkedAt);
        w.pc->*lock = false;
    }
    // fixeUpdate off (map view) and firstLevel skip even the lock handling.
    w.pc->fixeUpdate = false;
    w.Steer(1.0f, 0.0f, 3);
    EXPECT_LT(w.pc->getVelocityValue(), 1e-10f);
    w.pc->fixeUpdate = true;
    w.pc->firstLevel = true;
    w.Steer(1.0f, 0.0f, 3);
    EXPECT_LT(w.pc->getVelocityValue(), 1e-10f);
    w.pc->firstLevel = false;
    // The same steering now moves the character, so the flags were what held it still before.
    w.Steer(1.0f, 0.0f, 3);
    EXPECT_GT(w.pc->getVelocityValue(), 1e-6f);
}

// In both passes the body slides along +x at heading 0. A plain stop turns it to 90, while a stop
// after a hit leaves it at 0 and clears the flag, so the exception serves one stop only.
TEST(PlayerMovementTest, FirstStopAfterAHitKeepsItsHeadingLaterStopsFaceTheVelocity) {
    for (bool afterHit : {false, true}) {
        SCOPED_TRACE(afterHit ? "after a hit" : "plain stop");
        PlayerWorld w(false, false);
        w.body->drag = 0.0f;
        // Set by hand so that the stop rule has a run to end without rolling first.
        w.pc->isMoving = true;
        w.pc->rotationFixed = true;
        w.pc->dontRotateAfterDamage = afterHit;
        w.body->SetVelocity(glm::vec3(0.5f, 0.0f, 0.0f));   // slow: the stop rule applies at once
        w.StepPhysics(1);
        EXPECT_FALSE(w.pc->isMoving);
        EXPECT_FALSE(w.pc->dontRotateAfterDamage);
        EXPECT_NEAR(Heading(*w.player), afterHit ? 0.0f : 90.0f, 0.01f);
    }
}

TEST(PlayerMovementTest, SteeringFacesTheVelocityOncePerRun) {
    PlayerWorld w(false, false);
    w.pc->speed = 100.0f;
    w.pc->maxSpeed = 1.0f;
    // Velocity and stick point different ways on purpose: following the stick would give a heading
    // near 90.
    w.body->SetVelocity(glm::vec3(0.0f, 0.0f, -2.0f));
    w.Steer(1.0f, 0.0f);
    EXPECT_TRUE(w.pc->movingRotationFixed);
    EXPECT_NEAR(Heading(*w.player), 180.0f, 0.5f);   // faced the velocity it had, not the stick
}

TEST(PlayerMovementTest, FaceCameraAfterMoreThanThreeIdleSecondsUnlessPhotoAndOffWhenSteered) {
    PlayerWorld w(false, false);
    Camera* face = w.pc->faceCamera;
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->enabled());

    w.StepPhysics(1);
    EXPECT_TRUE(w.pc->idleCam);
    const double idleSince = w.pc->prevIdleCamTime;
    // Exactly three seconds must not be enough; the camera needs strictly more.
    w.now = idleSince + 3.0;
    w.StepPhysics(1);
    EXPECT_FALSE(face->enabled());

    w.pc->photo = true;
    w.now = idleSince + 3.5;
    w.StepPhysics(2);
    EXPECT_FALSE(face->enabled());
    // The camera comes on in the very next step, so the idle time kept counting while photo was
    // set.
    w.pc->photo = false;
    w.StepPhysics(1);
    EXPECT_TRUE(face->enabled());

    w.pc->speed = 100.0f;
    w.pc->maxSpeed = 1.0f;
    w.Steer(0.0f, 1.0f);
    EXPECT_FALSE(face->enabled());
    EXPECT_FALSE(w.pc->idleCam);
}

TEST(PlayerMovementTest, RandomIdleChecksEveryFiveWallClockSecondsWithEvenOdds) {
    PlayerWorld w(false, false);
    Animator* anim = w.player->GetComponent<Animator>();
    // A running animator could consume the trigger before the test reads it.
    anim->SetEnabled(false);   // hold the trigger so each check can be read
    const double first = w.pc->prevTime;

    w.now = first + 4.99;
    w.StepPhysics(1);
    EXPECT_EQ(w.pc->prevTime, first);

    int fired = 0;
    const int checks = 200;
    for (int i = 1; i <= checks; ++i) {
        w.now = first + 5.0 * i;
        w.StepPhysics(1);
        // Each check stores the current time, so the next one is due five seconds later.
        ASSERT_EQ(w.pc->prevTime, w.now);
        if (anim->GetBool("Idle2")) ++fired;
        // Cleared by hand, or one hit would be counted again in later rounds.
        anim->ResetTrigger("Idle2");
    }
    // Fair odds give about 100 of 200 with a standard deviation near 7, so the bounds of 70 and
    // 130 lie more than four deviations away and chance rarely fails the test.
    EXPECT_GT(fired, checks * 35 / 100);
    EXPECT_LT(fired, checks * 65 / 100);
}

TEST(PlayerMovementTest, VelocityQueriesStopsAndUprightRotation) {
    PlayerWorld w(false, false);
    w.body->SetVelocity(glm::vec3(3, 0, 4));
    w.body->SetAngularVelocity(glm::vec3(0, 2, 0));
    // The squared length: 3 * 3 + 4 * 4 = 25.
    EXPECT_FLOAT_EQ(w.pc->getVelocityValue(), 25.0f);
    EXPECT_EQ(w.pc->getVelocity(), glm::vec3(3, 0, 4));
    w.pc->Stop();
    EXPECT_EQ(w.body->velocity(), glm::vec3(0.0f));
    // Stop clears the linear velocity and leaves the spin; StopAll clears the spin as well.
    EXPECT_EQ(w.body->angularVelocity(), glm::vec3(0, 2, 0));
    w.pc->StopAll();
    EXPECT_EQ(w.body->angularVelocity(), glm::vec3(0.0f));

    w.player->transform().SetEulerAngles(glm::vec3(30.0f, 120.0f, 15.0f));
    const float heading = Heading(*w.player);
    w.pc->ResetRotation();
    glm::vec3 e = w.player->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, heading, 1e-3f);
}

TEST(PlayerMovementTest, CameraButtonFollowsTheLastSequenceToFinish) {
    PlayerWorld w(false, false);
    w.Step();
    EXPECT_FALSE(w.cameraButton->activeSelf());   // hidden from creation

    w.player->transform().SetPosition(glm::vec3(4, 0, 2));
    // Two sequences now overlap. The later call hides the button on the next frame but does not
    // cancel this one, which still shows it after half a second.
    w.pc->EnableCameraButton(true, 0.5f);
    EXPECT_EQ(w.pc->prevPosition, glm::vec3(4, 0, 2));
    w.pc->SetCameraButtonActive(0.0f, false);
    w.Step();
    EXPECT_FALSE(w.cameraButton->activeSelf());
    w.StepSeconds(0.52f);
    EXPECT_TRUE(w.cameraButton->activeSelf());

    // A zero delay still waits for the next frame.
    w.pc->SetCameraButtonActive(0.0f, false);
    EXPECT_TRUE(w.cameraButton->activeSelf());
    w.Step();
    EXPECT_FALSE(w.cameraButton->activeSelf());
}

TEST(PlayerMovementTest, EnableUIShowsTheMapButtonOnlyWhileTheMapIsActive) {
    PlayerWorld w(false, false);
    w.pc->EnableUI(false);
    EXPECT_FALSE(w.pauseButton->activeSelf());
    w.pc->EnableUI(true);
    EXPECT_TRUE(w.pauseButton->activeSelf());
    EXPECT_FALSE(w.mapButton->activeSelf());
    w.GM->mapActive = true;
    w.pc->EnableUI(true);
    EXPECT_TRUE(w.mapButton->activeSelf());
    w.pc->EnableUI(false);
    EXPECT_FALSE(w.mapButton->activeSelf());
}

TEST(PlayerMovementTest, VictoryLocksTheControlsAndFacesTheGoalView) {
    PlayerWorld w(false, false);
    GameObject& goal = w.engine().activeScene().CreateObject("GoalView");
    goal.transform().SetEulerAngles(glm::vec3(0, 250, 0));
    w.pc->goalViewPoint = &goal;
    w.pc->speed = 100.0f;
    w.pc->maxSpeed = 1.0f;
    // Shown first, so that finding it hidden at the end proves something.
    w.cameraButton->SetActive(true);

    w.pc->Victory(glm::vec3(1, 0, 0));
    EXPECT_TRUE(w.pc->victory);
    EXPECT_NEAR(Heading(*w.player), 250.0f, 0.01f);
    EXPECT_TRUE(w.body->freezeRotation());
    EXPECT_TRUE(w.player->GetComponent<Animator>()->GetBool("Victory"));
    w.Steer(1.0f, 0.0f, 5);
    EXPECT_LT(w.pc->getVelocityValue(), 1e-10f);
    EXPECT_FALSE(w.cameraButton->activeSelf());
}

TEST(PlayerTemplateTest, CopyCarriesItsOwnBodySoundsAnimatorAndFaceCamera) {
    PlayerWorld w(false, false);
    EXPECT_TRUE(w.player->CompareTag("Player"));
    ASSERT_NE(w.pc->rigid, nullptr);
    // References inside the copy must lead to its own components; one left on the template would
    // drive the wrong object.
    EXPECT_EQ(&w.pc->rigid->gameObject(), w.player);
    auto* ball = w.player->GetComponent<SphereCollider>();
    ASSERT_NE(ball, nullptr);
    // This radius matches the height of 0.5 at which PlayerWorld places the character, so it rests
    // on the floor's top at y = 0.
    EXPECT_FLOAT_EQ(ball->radius, 0.5f);
    // The rolling source is the copy's own second source, not the template's.
    ASSERT_NE(w.pc->rollAudio, nullptr);
    EXPECT_EQ(&w.pc->rollAudio->gameObject(), w.player);
    EXPECT_NE(w.pc->rollAudio, w.pc->audio);
    EXPECT_TRUE(w.pc->rollAudio->loop);
    ASSERT_NE(w.pc->faceCamera, nullptr);
    EXPECT_TRUE(w.pc->faceCamera->transform().IsChildOf(w.player->transform()));
    EXPECT_NE(w.player->transform().Find("ViewCam"), nullptr);
    EXPECT_EQ(w.pc->playerHealth, w.health);
    EXPECT_NE(w.pc->hash, nullptr);
    EXPECT_NE(w.pc->ouch1, nullptr);
    EXPECT_NE(w.health->deadSound, nullptr);

    auto controller = w.player->GetComponent<Animator>()->controller();
    ASSERT_NE(controller, nullptr);
    for (const char* state : {"Idle", "Idle2", "Rolling", "Damage", "Death", "Swimming", "Victory"}) {
        EXPECT_GE(controller->FindState(Animator::StringToHash(state)), 0) << state;
    }
    EXPECT_EQ(w.player->GetComponent<Animator>()->currentStateName(), "Idle");
}

}  // namespace
}  // namespace mt::test
