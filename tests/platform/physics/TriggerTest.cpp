/*
 * Checks when trigger colliders report enter and exit, and to whom. Each scene puts a TriggerLog
 * on the objects involved, moves something through or into a trigger with StepPhysics, and
 * compares the recorded strings, which name the other object, in exact order. Because whole lists
 * are compared, a repeated or missing event fails as surely as a wrong one. TriggerScene supplies
 * the common setup; tests that don't need its ball or trigger in play move them aside or build
 * their own objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

using namespace mt;
using namespace mt::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A floor, a trigger box of size 2 at x = 5 and a ball with a log on each.
struct TriggerScene {
    Rigidbody* ball = nullptr;
    BoxCollider* trigger = nullptr;
    TriggerLog* ballLog = nullptr;
    TriggerLog* triggerLog = nullptr;

    // The trigger fills x = 4 to 6 and y = 0 to 2, so a ball resting on the floor at y = 0.5
    // passes through it. Floor and ball have no friction, so a ball given a velocity keeps it.
    // Call this inside the Open callback.
    void Build(const glm::vec3& ballPos) {
        MakeFloor(0.0f);
        trigger = &MakeBox("Trigger", glm::vec3(5, 1, 0), glm::vec3(2, 2, 2));
        trigger->isTrigger = true;
        triggerLog = &trigger->gameObject().AddComponent<TriggerLog>();
        ball = &MakeBall("Ball", ballPos, 0.0f);
        ballLog = &ball->gameObject().AddComponent<TriggerLog>();
    }
};

TEST(Triggers, BallRollingThroughGetsOneEnterAndOneExitOnBothObjects) {
    kit::HeadlessWorld world(kStep);
    TriggerScene s;
    world.Open("S", [&](Scene&) { s.Build(glm::vec3(0, 0.5f, 0)); });
    s.triggerLog->SetEnabled(false);   // disabled behaviours still hear about contacts
    s.ball->SetVelocity(glm::vec3(5, 0, 0));
    // 150 steps of 0.02 seconds at speed 5 cover 15 units, well beyond the trigger's far side.
    world.StepPhysics(150);
    ASSERT_GT(s.ball->transform().position().x, 10.0f);
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
    EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Ball", "exit:Ball"));
    // Touching starts at x = 3.5 and ends at 6.5; one step is 0.1 units at this speed.
    ASSERT_EQ(s.ballLog->positions.size(), 2u);
    // The tolerance of 0.25 allows for two and a half steps of travel between the exact touch and
    // the report.
    EXPECT_NEAR(s.ballLog->positions[0].x, 3.5f, 0.25f);
    EXPECT_NEAR(s.ballLog->positions[1].x, 6.5f, 0.25f);
    // After the exit no touching pair may remain on the books, or a later change to either
    // collider could report a second exit.
    EXPECT_EQ(world.engine().Module<PhysicsWorld>().triggerPairCount(), 0u);
}

struct MoverCase {
    const char* name;
    bool rigidbody;
    bool kinematic;
    bool expectEvents;
};

class TriggerMovers : public ::testing::TestWithParam<MoverCase> {};

// Moved by its Transform through the trigger, like a patrolling enemy.
TEST_P(TriggerMovers, OnlyBodiesSetOffTriggers) {
    const MoverCase& c = GetParam();
    kit::HeadlessWorld world(kStep);
    TriggerScene s;
    BoxCollider* mover = nullptr;
    TriggerLog* moverLog = nullptr;
    world.Open("S", [&](Scene&) {
        // The ball is parked at x = -20, away from the mover's path, so that the trigger's log
        // holds only the mover's events.
        s.Build(glm::vec3(-20, 0.5f, 0));
        mover = &MakeBox("Mover", glm::vec3(0, 1, 0), glm::vec3(1, 1, 1));
        moverLog = &mover->gameObject().AddComponent<TriggerLog>();
        if (c.rigidbody) mover->gameObject().AddComponent<Rigidbody>().SetKinematic(c.kinematic);
        // A teleport by Transform keeps the velocity, so with gravity on, the falling speed would
        // build up from step to step although the position is set anew each time.
        if (c.rigidbody && !c.kinematic) mover->gameObject().GetComponent<Rigidbody>()->useGravity = false;
    });
    for (int i = 0; i < 100; ++i) {
        // The mover goes from x = 0 to 9.9 in steps of 0.1. Being 1 wide, it touches the trigger
        // from about 3.5 to 6.5, so it enters and leaves within the loop.
        mover->transform().SetPosition(glm::vec3(0.1f * float(i), 1, 0));
        world.StepPhysics(1);
    }
    if (c.expectEvents) {
        EXPECT_THAT(moverLog->events, ElementsAre("enter:Trigger", "exit:Trigger")) << c.name;
        EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Mover", "exit:Mover")) << c.name;
    } else {
        EXPECT_THAT(moverLog->events, IsEmpty()) << c.name;
        EXPECT_THAT(s.triggerLog->events, IsEmpty()) << c.name;
    }
}

// The lambda supplies the test names because GoogleTest accepts only letters, digits and
// underscores there, and the names in the cases contain spaces.
INSTANTIATE_TEST_SUITE_P(Movers, TriggerMovers,
                         ::testing::Values(MoverCase{"static collider", false, false, false},
                                           MoverCase{"kinematic body", true, true, true},
                                           MoverCase{"dynamic body", true, false, true}),
                         [](const auto& info) { return std::string(info.param.rigidbody ? (info.param.kinematic ? "Kinematic" : "Dynamic") : "Static"); });

// Ways for a contact to end without the ball moving out. The last one goes on to switch the
// trigger back on.
enum class Leave { DisableTrigger, DisableBallCollider, DeactivateTrigger, DestroyTrigger, ResumeAfterReenable };

class LeavingWhileInside : public ::testing::TestWithParam<Leave> {};

TEST_P(LeavingWhileInside, CountsAsLeaving) {
    kit::HeadlessWorld world(kStep);
    TriggerScene s;
    // The ball starts at rest in the middle of the trigger and stays there, so any exit comes from
    // what the switch below does.
    world.Open("S", [&](Scene&) { s.Build(glm::vec3(5, 0.5f, 0)); });
    world.StepPhysics(2);
    ASSERT_THAT(s.ballLog->events, ElementsAre("enter:Trigger"));
    ASSERT_THAT(s.triggerLog->events, ElementsAre("enter:Ball"));

    switch (GetParam()) {
        case Leave::DisableTrigger:
        case Leave::ResumeAfterReenable:
            // The exits are expected straight after this call, with no step in between.
            s.trigger->SetEnabled(false);
            EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger")) << "at once";
            EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Ball", "exit:Ball"));
            break;
        case Leave::DisableBallCollider:
            s.ball->GetComponent<SphereCollider>()->SetEnabled(false);
            EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
            EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Ball", "exit:Ball"));
            break;
        case Leave::DeactivateTrigger:
            // The two sides differ here: the ball gets its exit, but the trigger's own log must
            // stay at one event.
            s.trigger->gameObject().SetActive(false);
            EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
            EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Ball")) << "an inactive object hears nothing";
            break;
        case Leave::DestroyTrigger:
            // From here on s.trigger and s.triggerLog must not be used, as their object is gone
            // after the next frame. That is why only the ball's log is checked.
            Destroy(&s.trigger->gameObject());
            world.Step();   // destroyed at the end of the frame
            EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
            break;
    }
    // Further steps would expose a second exit, or a new enter while the trigger is off.
    world.StepPhysics(5);
    EXPECT_EQ(s.ballLog->events.size(), 2u) << "nothing more while it stays off";
    if (GetParam() == Leave::ResumeAfterReenable) {
        // The ball has been inside all along, yet a trigger switched on again counts as newly
        // entered, which gives the third event.
        s.trigger->SetEnabled(true);
        world.StepPhysics(2);
        EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger", "enter:Trigger"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWhileInside,
                         ::testing::Values(Leave::DisableTrigger, Leave::DisableBallCollider, Leave::DeactivateTrigger,
                                           Leave::DestroyTrigger, Leave::ResumeAfterReenable));

// Switches another collider off from inside a trigger callback.
class SwitchOff : public Behaviour {
    MT_COMPONENT(SwitchOff)
public:
    Collider* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        // Runs while the enter events of a step are being handed out, so the target may still have
        // one waiting for it.
        if (target) target->SetEnabled(false);
    }
};

TEST(Triggers, ColliderSwitchedOffByAnEarlierCallbackGetsNoStaleEnter) {
    kit::HeadlessWorld world(kStep);
    TriggerScene s;
    BoxCollider* second = nullptr;
    TriggerLog* secondLog = nullptr;
    world.Open("S", [&](Scene&) {
        // Both triggers start clear of the ball: one at x = 5, the other at -15 with its near side
        // at -16. Nothing is entered while the scene opens.
        s.Build(glm::vec3(-20, 0.5f, 0));
        second = &MakeBox("Second", glm::vec3(-15, 1, 0), glm::vec3(2, 2, 2));
        second->isTrigger = true;
        secondLog = &second->gameObject().AddComponent<TriggerLog>();
    });
    // Both triggers are touched in the same step; the first one's handler switches the second off.
    s.trigger->transform().SetPosition(glm::vec3(-20, 1, 0.5f));
    // The triggers now span z = -0.5 to 1.5 and -1.5 to 0.5, and the ball at z = 0 overlaps both.
    second->transform().SetPosition(glm::vec3(-20, 1, -0.5f));
    s.trigger->gameObject().AddComponent<SwitchOff>().target = second;
    // The result depends on Trigger being told before Second. In the other order Second would log
    // an enter before it was switched off.
    world.StepPhysics(2);
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger"));
    EXPECT_THAT(secondLog->events, IsEmpty());
}

TEST(Triggers, BodyWithOnlyATriggerReportsTouchingStaticSolids) {
    // A butterfly: no gravity, moved by velocity, its trigger touches a wall without a body.
    kit::HeadlessWorld world(kStep);
    TriggerLog* flyLog = nullptr;
    TriggerLog* wallLog = nullptr;
    Rigidbody* fly = nullptr;
    world.Open("S", [&](Scene&) {
        BoxCollider& wall = MakeBox("Wall", glm::vec3(3, 1, 0), glm::vec3(1, 2, 2));
        wallLog = &wall.gameObject().AddComponent<TriggerLog>();
        GameObject& b = GameObject::Create("Butterfly");
        b.transform().SetPosition(glm::vec3(0, 1, 0));
        // This is the body's only collider, so it has nothing solid to be stopped by. The wall has
        // no Rigidbody, so the contact is reported on the strength of this body alone.
        b.AddComponent<SphereCollider>().isTrigger = true;
        fly = &b.AddComponent<Rigidbody>();
        fly->useGravity = false;
        flyLog = &b.AddComponent<TriggerLog>();
    });
    fly->SetVelocity(glm::vec3(2, 0, 0));
    // Three seconds at speed 2 make 6 units, which carries it from 0 through the wall at 2.5 to
    // 3.5 and out the other side.
    world.StepPhysics(150);
    EXPECT_NEAR(fly->transform().position().x, 6.0f, 0.05f) << "a trigger does not stop it";
    EXPECT_NEAR(fly->transform().position().y, 1.0f, 1e-4f);
    EXPECT_THAT(flyLog->events, ElementsAre("enter:Wall", "exit:Wall"));
    EXPECT_THAT(wallLog->events, ElementsAre("enter:Butterfly", "exit:Butterfly"));
}

TEST(Triggers, TriggerOnAChildOfABodyTellsTheChildAndTheBody) {
    kit::HeadlessWorld world(kStep);
    TriggerScene s;
    TriggerLog* pawLog = nullptr;
    world.Open("S", [&](Scene&) {
        s.Build(glm::vec3(0, 0.5f, 0));
        s.trigger->isTrigger = false;   // the level's box is solid; the ball carries a trigger
        s.trigger->transform().SetPosition(glm::vec3(5, 3, 0));   // above the ball's path
        GameObject& paw = GameObject::Create("Paw", &s.ball->transform());
        // The sensor's centre is at y = 2 and it reaches up to 2.5, into the box that now spans 2
        // to 4; the ball's top at 1 passes below. This needs the frictionless setup: a rolling
        // ball would swing its child around and away from the box.
        paw.transform().SetLocalPosition(glm::vec3(0, 1.5f, 0));
        auto& sensor = paw.AddComponent<SphereCollider>();
        sensor.isTrigger = true;
        sensor.radius = 0.5f;
        pawLog = &paw.AddComponent<TriggerLog>();
    });
    s.ball->SetVelocity(glm::vec3(5, 0, 0));
    world.StepPhysics(150);
    EXPECT_THAT(pawLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
    EXPECT_THAT(s.ballLog->events, ElementsAre("enter:Trigger", "exit:Trigger"));
    // The box is told of the child that carries the sensor, not of the body above it, although
    // both of those get the events.
    EXPECT_THAT(s.triggerLog->events, ElementsAre("enter:Paw", "exit:Paw"));
    EXPECT_NEAR(s.ball->transform().position().y, 0.5f, 0.02f) << "its own trigger does not lift the ball";
}

}  // namespace
