/*
 * Checks how bodies and colliders behave over time: the force modes, frozen rotation, kinematic
 * bodies, the link between a body and its Transform, and the sizes of scaled colliders. The tests
 * share a pattern: build the scene inside the Open callback, change the body from outside, call
 * StepPhysics for a known number of steps and compare with a hand calculation. A step lasts 0.02
 * seconds, so 50 steps make one second and the expected numbers follow from that. Steps that run
 * while the scene opens count too, so a test that needs a clean start sets its forces afterwards.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

using namespace mt;
using namespace mt::test;

namespace {

// Pushes its body every physics step, as the player character does.
class Pusher : public Behaviour {
    MT_COMPONENT(Pusher)
public:
    glm::vec3 force{0.0f};
    ForceMode mode = ForceMode::Force;
    bool once = false;
    int steps = 0;
    void FixedUpdate() override {
        // With once set, steps works as a latch: after one push nothing more is applied until the
        // count is put back to 0.
        if (once && steps > 0) return;
        ++steps;
        GetComponent<Rigidbody>()->AddForce(force, mode);
    }
};

struct ForceCase {
    ForceMode mode;
    bool once;
    float mass;
    float expected;   // x velocity after one second of the force (F = 2)
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// Each case pushes a resting ball along x for one second. A force of 2 on a mass of 4 gives 2 / 4
// * 1 = 0.5, while an acceleration of 2 gives 2 whatever the mass.
TEST_P(ForceModes, SlidingBallReachesTheVelocityOfTheFormula) {
    const ForceCase& c = GetParam();
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    Pusher* pusher = nullptr;
    world.Open("S", [&](Scene&) {
        MakeFloor(0.0f);   // frictionless, so the ball slides instead of rolling
        ball = &MakeBall("Ball", glm::vec3(0, 0.5f, 0), 0.0f);
        // Set while the scene is being built, so the mass is in place before the pusher's first
        // step.
        ball->mass = c.mass;
        pusher = &ball->gameObject().AddComponent<Pusher>();
    });
    // The first frame already ran one step with the pusher idle (Start came first).
    float v0 = ball->velocity().x;
    pusher->force = glm::vec3(2, 0, 0);
    pusher->mode = c.mode;
    pusher->once = c.once;
    // The idle step has already raised the count. Without this reset a pusher with once set would
    // return early, and the Impulse and VelocityChange cases would end at velocity 0.
    pusher->steps = 0;
    world.StepPhysics(50);
    EXPECT_NEAR(v0, 0.0f, 1e-4f);
    // The tolerance is one percent of the expected speed, so the slow and the fast cases are held
    // to the same relative accuracy.
    EXPECT_NEAR(ball->velocity().x, c.expected, 0.01f * std::abs(c.expected));
    EXPECT_NEAR(ball->velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "resting on the floor, not sinking";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, false, 1.0f, 2.0f},        // F/m t
                                           ForceCase{ForceMode::Force, false, 4.0f, 0.5f},
                                           ForceCase{ForceMode::Acceleration, false, 1.0f, 2.0f},  // a t
                                           ForceCase{ForceMode::Acceleration, false, 4.0f, 2.0f},
                                           ForceCase{ForceMode::Impulse, true, 4.0f, 0.5f},        // J/m
                                           ForceCase{ForceMode::VelocityChange, true, 4.0f, 2.0f}));

TEST(Rigidbody, FreezingRotationStopsARollingBallsSpinAndReleasingLetsItRollAgain) {
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    world.Open("S", [&](Scene&) {
        MakeFloor();
        ball = &MakeBall("Ball", glm::vec3(0, 0.5f, 0));
    });
    ball->SetVelocity(glm::vec3(3, 0, 0));
    world.StepPhysics(25);
    // A ball rolling towards +x turns about -z, hence the absolute value.
    ASSERT_GT(std::abs(ball->angularVelocity().z), 1.0f) << "friction made it roll";

    ball->SetFreezeRotation(true);
    // Checked before any step: freezing clears the spin at once instead of waiting for the next
    // step.
    EXPECT_EQ(ball->angularVelocity(), glm::vec3(0.0f));
    glm::quat frozen = ball->transform().rotation();
    world.StepPhysics(25);
    EXPECT_EQ(ball->angularVelocity(), glm::vec3(0.0f));
    // The dot product of two unit quaternions is the cosine of half the angle between them, so 1
    // means the same orientation.
    EXPECT_NEAR(glm::dot(frozen, ball->transform().rotation()), 1.0f, 1e-5f) << "no turn while frozen";
    ball->AddTorque(glm::vec3(0, 0, 5), ForceMode::VelocityChange);
    EXPECT_EQ(ball->angularVelocity(), glm::vec3(0.0f)) << "torque ignored while frozen";

    ball->SetFreezeRotation(false);
    // The speed is given afresh, because friction on a ball that cannot turn may have used up what
    // it had.
    ball->SetVelocity(glm::vec3(3, 0, 0));
    world.StepPhysics(25);
    EXPECT_GT(std::abs(ball->angularVelocity().z), 1.0f);
    // A dot product of 0.999 is a turn of about 5 degrees, so the ball must have turned by more
    // than that.
    EXPECT_LT(glm::dot(frozen, ball->transform().rotation()), 0.999f);
}

TEST(Rigidbody, KinematicBodyIgnoresForcesAndGravityAndResumesWithoutInferredVelocity) {
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    Pusher* pusher = nullptr;
    world.Open("S", [&](Scene&) {
        ball = &MakeBall("Ball", glm::vec3(0, 10, 0));
        ball->SetKinematic(true);
        pusher = &ball->gameObject().AddComponent<Pusher>();
        pusher->force = glm::vec3(50, 0, 0);
    });
    world.StepPhysics(25);
    EXPECT_EQ(ball->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(ball->velocity(), glm::vec3(0.0f));

    // Carried sideways fast by MovePosition, as a sinking or scripted body is.
    for (int i = 1; i <= 5; ++i) {
        // One unit per 0.02 second step amounts to 50 units a second. Had the body kept that as
        // its velocity, it would fly some 25 units in the half second after it turns dynamic, and
        // the check on x would fail.
        ball->MovePosition(glm::vec3(float(i), 10, 0));
        world.StepPhysics(1);
    }
    EXPECT_NEAR(ball->transform().position().x, 5.0f, 1e-4f) << "MovePosition lands at the step";
    // Must come before the body turns dynamic, or the pusher's force of 50 would move it along x
    // and hide what is tested.
    pusher->force = glm::vec3(0.0f);
    ball->SetKinematic(false);
    world.StepPhysics(25);
    EXPECT_NEAR(ball->transform().position().x, 5.0f, 1e-3f) << "no velocity left over from the moves";
    EXPECT_NEAR(ball->velocity().y, -9.81f * 0.5f, 0.05f) << "falls again under gravity";
}

TEST(Rigidbody, BodyAndTransformStayInStepBothWays) {
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    Rigidbody* platform = nullptr;
    world.Open("S", [&](Scene&) {
        ball = &MakeBall("Ball", glm::vec3(0, 10, 0));
        ball->useGravity = false;
        GameObject& p = MakeBox("Platform", glm::vec3(20, 0, 0), glm::vec3(2, 1, 2)).gameObject();
        // The body goes on an object that already has its collider, and the ray below must report
        // this body for that collider.
        platform = &p.AddComponent<Rigidbody>();
        platform->SetKinematic(true);
    });
    ball->SetVelocity(glm::vec3(1, 0, 0));
    world.StepPhysics(50);
    EXPECT_NEAR(ball->transform().position().x, 1.0f, 0.03f) << "the body moves its Transform";

    // Teleport by Transform: the body continues from there with its velocity.
    ball->transform().SetPosition(glm::vec3(-5, 2, 0));
    // One step at 1 unit a second adds 0.02 to x, which shows that the teleport kept the velocity.
    world.StepPhysics(1);
    EXPECT_NEAR(ball->transform().position().x, -5.0f + 0.02f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(ball->velocity().x, 1.0f, 1e-4f);

    // A kinematic body follows its Transform; queries see it there at once.
    platform->transform().SetPosition(glm::vec3(0, -3, 0));
    RaycastHit hit;
    // No step is run between the move and the ray. The platform is 1 thick, so its top is at -3 +
    // 0.5 = -2.5 and the distance is 2.5; the ball near x = -5 is out of the way.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, 0), glm::vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.rigidbody, platform);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(Rigidbody, KinematicMovePositionPushesADynamicBody) {
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    Rigidbody* pusher = nullptr;
    world.Open("S", [&](Scene&) {
        MakeFloor();
        ball = &MakeBall("Ball", glm::vec3(2, 0.5f, 0));
        GameObject& p = MakeBox("Wall", glm::vec3(0, 1, 0), glm::vec3(1, 2, 4)).gameObject();
        pusher = &p.AddComponent<Rigidbody>();
        pusher->SetKinematic(true);
    });
    for (int i = 1; i <= 50; ++i) {
        // The wall's front starts at 0.5 and the ball's side at 1.5, so they meet after about 20
        // steps of 0.05. At the end the front is at 2.5 + 0.5 = 3, and the ball, which started at
        // 2, passes 2.9 only if it was pushed.
        pusher->MovePosition(glm::vec3(0.05f * float(i), 1, 0));
        world.StepPhysics(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.5f, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 2.9f) << "pushed ahead of the wall";
}

struct BoundsCase {
    const char* name;
    glm::vec3 scale;
    glm::vec3 expectedMin, expectedMax;
};

TEST(Collider, BoundsFollowCentreSizeAndScale) {
    kit::HeadlessWorld world(kStep);
    world.Open("S", [](Scene&) {});
    GameObject& o = GameObject::Create("O");
    o.transform().SetPosition(glm::vec3(10, 0, 0));
    auto& box = o.AddComponent<BoxCollider>();
    box.size = glm::vec3(2, 4, 6);
    box.center = glm::vec3(0, 1, 0);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = 1;
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;
    // Direction 2 is the local z axis, so the z scale acts on the capsule's length and the x and y
    // scales on its radius.
    capsule.direction = 2;

    o.transform().SetLocalScale(glm::vec3(2, 1, 0.5f));
    Bounds b = box.bounds();   // per axis: (4, 4, 3) around (10, 1, 0)
    EXPECT_NEAR(glm::distance(b.min(), glm::vec3(8, -1, -1.5f)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(b.max(), glm::vec3(12, 3, 1.5f)), 0, 1e-4f);
    b = sphere.bounds();       // the largest factor: radius 2
    EXPECT_NEAR(glm::distance(b.size(), glm::vec3(4)), 0, 1e-4f);
    b = capsule.bounds();      // radius by max(x, y) = 1; length 3 * 0.5 = 1.5, but at least 2r
    EXPECT_NEAR(glm::distance(b.size(), glm::vec3(2, 2, 2)), 0, 1e-4f);

    o.transform().SetLocalScale(glm::vec3(1));
    o.transform().SetEulerAngles(glm::vec3(0, 90, 0));   // the capsule now lies along x
    b = capsule.bounds();
    EXPECT_NEAR(glm::distance(b.size(), glm::vec3(3, 1, 1)), 0, 1e-4f);

    // The physics shape is scaled too: a ray finds the scaled box's face.
    o.transform().SetEulerAngles(glm::vec3(0));
    o.transform().SetLocalScale(glm::vec3(2, 1, 0.5f));
    // With the other two shapes off, only the box can answer the ray.
    sphere.SetEnabled(false);
    capsule.SetEnabled(false);
    RaycastHit hit;
    // The ray runs at the height of the box's centre, y = 1. The scaled box is 4 wide around x =
    // 10, so its face is at 8; unscaled it would be at 9.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), 20.0f, hit));
    EXPECT_NEAR(hit.point.x, 8.0f, 1e-3f);
    EXPECT_EQ(hit.collider, &box);
}

TEST(Collider, MeshColliderIsASolidFloor) {
    kit::HeadlessWorld world(kStep);
    Rigidbody* ball = nullptr;
    world.Open("S", [&](Scene&) {
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().SetLocalScale(glm::vec3(10, 1, 10));
        // Both triangles wind so that their normals point up. The scale of 10 stretches the
        // corners from 1 to 10 units out, so a ball at (8, 8) lands only if the scale reaches the
        // physics mesh. That point and the ray at (-9, -9) lie on the diagonal the triangles
        // share, so the seam must hold as well.
        ground.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
        ball = &MakeBall("Ball", glm::vec3(8, 2, 8));
    });
    // Two seconds are ample: the drop from 2 to the resting height of 0.5 takes about 0.55
    // seconds.
    world.StepPhysics(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "landed on the scaled mesh";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(glm::vec3(11, 5, 0), glm::vec3(0, -1, 0), 10.0f, hit)) << "outside the scaled mesh";
    ASSERT_TRUE(Physics::Raycast(glm::vec3(-9, 5, -9), glm::vec3(0, -1, 0), 10.0f, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

}  // namespace
