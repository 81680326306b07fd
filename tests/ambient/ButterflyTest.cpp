/*
 * Tests how the level and map butterflies choose a course, react to contacts and rest, and what
 * the template builder produces. Meadow builds a small headless scene with one butterfly between
 * four walls; the tests then call its methods directly or step the world and read its public
 * fields. Much of the behaviour is random, so the tests repeat a call many times and check ranges
 * and rough counts. Rests are timed by a replaceable wall clock, which the tests move by hand.
 */
#include <gtest/gtest.h>

#include "ambient/Butterfly.h"
#include "ambient/ButterflyMap.h"
#include "ambient/ButterflyTemplate.h"
#include <glm/geometric.hpp>
#include "core/HashIDs.h"
#include "kit/HeadlessWorld.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt {
namespace {

// Walls at x = -10 and 10 and at -10 and 10 on the second axis (z in a level, y on the map),
// the animator table, a player, another butterfly and a stone to touch.
template <class B>
struct Meadow {
    static constexpr bool kMap = std::is_same_v<B, ButterflyMap>;
    kit::HeadlessWorld world;
    B* fly = nullptr;
    Animator* anim = nullptr;
    Collider* player = nullptr;
    Collider* other = nullptr;
    Collider* stone = nullptr;
    // The butterfly's wall clock in seconds. Stepping the world does not advance it, so a rest
    // ends when a test adds enough to it.
    double now = 5000.0;

    explicit Meadow(glm::vec3 start) {
        world.Open("Meadow", [&](Scene& scene) {
            GameObject& gc = scene.CreateObject("GameController");
            gc.SetTag("GameController");
            gc.AddComponent<HashIDs>();
            auto wall = [&](const char* tag, glm::vec3 p) {
                GameObject& w = scene.CreateObject(tag);
                w.SetTag(tag);
                w.transform().SetPosition(p);
            };
            wall("WallLeft", {-10, 0, 0});
            wall("WallRight", {10, 0, 0});
            wall("WallDown", kMap ? glm::vec3(0, -10, 0) : glm::vec3(0, 0, -10));
            wall("WallUp", kMap ? glm::vec3(0, 10, 0) : glm::vec3(0, 0, 10));
            GameObject& p = scene.CreateObject("Player");
            p.SetTag("Player");
            // The player, the other butterfly and the stone stand far outside the walls, so no
            // contact happens by itself; the tests pass their colliders to OnTriggerEnter.
            p.transform().SetPosition({50, 0, 50});
            player = &p.AddComponent<SphereCollider>();
            GameObject& o = scene.CreateObject("OtherButterfly");
            o.SetTag("Butterfly");
            o.transform().SetPosition({-50, 0, 50});
            other = &o.AddComponent<SphereCollider>();
            GameObject& s = scene.CreateObject("Stone");
            s.transform().SetPosition({50, 0, -50});
            stone = &s.AddComponent<SphereCollider>();

            GameObject& b = scene.CreateObject("Butterfly");
            b.SetTag("Butterfly");
            b.transform().SetPosition(start);
            b.AddComponent<Rigidbody>().useGravity = false;
            b.AddComponent<SphereCollider>().isTrigger = true;
            auto controller = std::make_shared<AnimatorController>("butterfly");
            controller->AddBool("Idle");
            controller->AddState("Fly");
            anim = &b.AddComponent<Animator>(controller);
            fly = &b.AddComponent<B>();
            fly->velocityMultiplier = 2.0f;
            fly->maxIdleSeconds = 4.0f;
            // Reads `now` through this object's address, so a Meadow must not be copied or moved
            // while its butterfly is in use.
            fly->wallClock = [this] { return now; };
        });
    }
    float& second(glm::vec3& v) { return kMap ? v.y : v.z; }
};

template <class B>
void UpperWallAlwaysSendsAwayLowerWallOnlyOnAHighDraw() {
    for (bool upper : {true, false}) {
        // The walls stand at 10, so the butterfly starts 0.05 from one on x and 0.5 from one on
        // the second axis.
        const float edge = upper ? 9.95f : -9.95f;
        // Also at the far wall of the second axis, within its wider margin.
        glm::vec3 start = Meadow<B>::kMap ? glm::vec3(edge, upper ? 9.5f : -9.5f, 0)
                                          : glm::vec3(edge, 0, upper ? 9.5f : -9.5f);
        Meadow<B> m(start);
        int unchanged = 0, away = 0;
        for (int i = 0; i < 400; ++i) {
            // Cleared before every draw, so that an axis SetVelocity leaves alone can be
            // recognised by its 0.
            m.fly->velocity = glm::vec3(0.0f);
            m.fly->SetVelocity();
            for (float v : {m.fly->velocity.x, m.second(m.fly->velocity)}) {
                if (upper) {
                    EXPECT_LE(v, 0.0f);
                    // The bound of 2 is the velocityMultiplier given in Meadow.
                    EXPECT_GE(v, -2.0f);
                } else {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LE(v, 2.0f);
                }
                (v == 0.0f ? unchanged : away) += 1;
            }
            // The third axis must stay at exactly 0: height in a level, depth on the map.
            ASSERT_EQ(Meadow<B>::kMap ? m.fly->velocity.z : m.fly->velocity.y, 0.0f);
        }
        // 400 rounds on two axes give 800 counts. At the upper wall fewer than 10 may be
        // unchanged, so over 790 go away; at the lower wall both kinds must pass 300, which leaves
        // each between 301 and 499.
        EXPECT_GT(away, 300);
        if (upper) EXPECT_LT(unchanged, 10) << "only a zero draw leaves a speed of 0";
        else EXPECT_GT(unchanged, 300) << "a low first draw leaves the axis as it was";
    }
}

TEST(Butterfly, StartsAwayFromTheWallItIsAt) { UpperWallAlwaysSendsAwayLowerWallOnlyOnAHighDraw<Butterfly>(); }
TEST(ButterflyMap, StartsAwayFromTheWallItIsAt) { UpperWallAlwaysSendsAwayLowerWallOnlyOnAHighDraw<ButterflyMap>(); }

TEST(Butterfly, FirstCourseChangeAfterThreeSecondsAndNeverSoonerThanOne) {
    Meadow<Butterfly> m({0, 0, 0});
    // Just short of the first change at 3 s, so the timer is still counting. The next 0.2 s carry
    // it past, and the timer has started again near 0.
    m.world.StepSeconds(2.9f);
    EXPECT_EQ(m.fly->switchDirection, 3.0f);
    EXPECT_GT(m.fly->curTime, 2.8f);
    m.world.StepSeconds(0.2f);
    EXPECT_LT(m.fly->curTime, 0.1f);
    int changes = 0;
    float last = m.fly->switchDirection;
    // 7200 steps, two minutes at 60 steps a second, long enough for many course changes and visits
    // to the walls.
    for (int i = 0; i < 60 * 120; ++i) {
        m.world.Step();
        ASSERT_GE(m.fly->switchDirection, 1.0f);
        ASSERT_EQ(m.fly->velocity.y, 0.0f);
        glm::vec3 p = m.fly->transform().position();
        // Half a unit past the walls at 10 is allowed, since a butterfly may overshoot a little
        // before it turns.
        ASSERT_GT(p.x, -10.5f);
        ASSERT_LT(p.x, 10.5f);
        ASSERT_GT(p.z, -10.5f);
        ASSERT_LT(p.z, 10.5f);
        // A change is recognised by a new interval, so two equal draws in a row would count as
        // none.
        if (m.fly->switchDirection != last) ++changes;
        last = m.fly->switchDirection;
    }
    EXPECT_GT(changes, 20);
}

TEST(Butterfly, IgnoresButterfliesAndThePlayerAndRestsBetweenOneAndOnePlusMaxSeconds) {
    Meadow<Butterfly> m({0, 0, 0});
    for (Collider* c : {m.player, m.other}) {
        // A contact's outcome can be random, so a single call that did nothing would prove little.
        for (int i = 0; i < 50; ++i) m.fly->OnTriggerEnter(*c);
        EXPECT_TRUE(m.fly->isMoving);
        EXPECT_FALSE(m.fly->changeDirection);
    }
    int landings = 0, turns = 0;
    for (int i = 0; i < 200; ++i) {
        // Both flags are put back so that each contact is judged on its own.
        m.fly->isMoving = true;
        m.fly->changeDirection = false;
        m.fly->OnTriggerEnter(*m.stone);
        if (m.fly->isMoving) {
            EXPECT_TRUE(m.fly->changeDirection);
            ++turns;
            continue;
        }
        ++landings;
        EXPECT_GE(m.fly->idleWaitTime, 1.0f);
        // The upper limit is 1 plus the maxIdleSeconds of 4.
        EXPECT_LE(m.fly->idleWaitTime, 5.0f);
    }
    // Each of the 200 contacts either lands or turns the butterfly, so both counts must fall
    // between 61 and 139.
    EXPECT_GT(landings, 60);
    EXPECT_GT(turns, 60);

    // A rest on the wall clock: the butterfly holds still, then flies on and turns back.
    m.fly->isMoving = true;
    while (m.fly->isMoving) m.fly->OnTriggerEnter(*m.stone);
    EXPECT_TRUE(m.anim->GetBool("Idle"));
    const float rest = m.fly->idleWaitTime;
    // With a rest of 3 s the clock goes from 5000 to 5002.95, just too early to fly; the 0.1 added
    // further down takes it to 5003.05, just past the end.
    m.now += rest - 0.05;
    m.world.StepPhysics(3);
    EXPECT_FALSE(m.fly->isMoving);
    EXPECT_EQ(m.fly->rigid->velocity(), glm::vec3(0.0f));
    m.fly->changeDirection = false;
    m.now += 0.1;
    m.world.Step();
    EXPECT_TRUE(m.fly->isMoving);
    EXPECT_FALSE(m.anim->GetBool("Idle"));
}

TEST(ButterflyMap, LandsOnEveryContactButButterfliesAndThePlayer) {
    Meadow<ButterflyMap> m({0, 0, 0});
    m.fly->OnTriggerEnter(*m.player);
    m.fly->OnTriggerEnter(*m.other);
    EXPECT_TRUE(m.fly->isMoving);
    // The map butterfly has no turning outcome here: every one of the 50 contacts must land it,
    // where the level butterfly may do either.
    for (int i = 0; i < 50; ++i) {
        m.fly->isMoving = true;
        m.fly->OnTriggerEnter(*m.stone);
        ASSERT_FALSE(m.fly->isMoving);
        ASSERT_GE(m.fly->idleWaitTime, 1.0f);
        ASSERT_LE(m.fly->idleWaitTime, 5.0f);
    }
    // Flying again, it keeps to the picture plane and its pitched pose.
    m.now += 10.0;
    // The clock has moved 10 s, beyond the longest possible rest of 5, so the butterfly is flying
    // again during this second.
    m.world.StepSeconds(1.0f);
    EXPECT_TRUE(m.fly->isMoving);
    EXPECT_EQ(m.fly->velocity.z, 0.0f);
    glm::vec3 e = m.fly->transform().eulerAngles();
    // 270 degrees is the same pitch as -90.
    EXPECT_NEAR(e.x, 270.0f, 0.5f);
}

}  // namespace
}  // namespace mt

namespace mt {
namespace {

// Builds a template, copies it and follows the copy through flight and rest, to show that the
// components and their settings survive the copying.
TEST(ButterflyTemplate, ACopyFliesLevelAndRestsWithItsIdleClip) {
    kit::HeadlessWorld world;
    GameObject* copy = nullptr;
    world.Open("Meadow", [&](Scene& scene) {
        GameObject& gc = scene.CreateObject("GameController");
        gc.SetTag("GameController");
        gc.AddComponent<HashIDs>();
        const std::pair<const char*, glm::vec3> walls[] = {
            {"WallLeft", {-20, 0, 0}}, {"WallRight", {20, 0, 0}}, {"WallDown", {0, 0, -20}}, {"WallUp", {0, 0, 20}}};
        for (const auto& [tag, p] : walls) {
            GameObject& w = scene.CreateObject(tag);
            w.SetTag(tag);
            w.transform().SetPosition(p);
        }
        GameObject& t = BuildButterflyTemplate(scene, false);
        EXPECT_TRUE(t.CompareTag("Butterfly"));
        EXPECT_GT(t.transform().childCount(), 0u) << "the model's nodes";
        copy = &Instantiate(t, glm::vec3(0, 1.5f, 0), glm::quat(1, 0, 0, 0));
    });
    auto* fly = copy->GetComponent<Butterfly>();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->velocityMultiplier, 1.5f);
    world.StepSeconds(2.0f);
    glm::vec3 p = copy->transform().position();
    // Level flight keeps the starting height of 1.5, while the next check asks for some movement
    // across the ground from the origin.
    EXPECT_NEAR(p.y, 1.5f, 1e-4f);
    EXPECT_GT(glm::length(glm::vec2(p.x, p.z)), 0.05f);
    auto* anim = copy->GetComponent<Animator>();
    EXPECT_EQ(anim->currentStateName(), "Fly");
    // A clock that stands still keeps the coming rest from ending, however long the world is
    // stepped.
    fly->wallClock = [] { return 100.0; };
    while (fly->isMoving) {
        // A contact may just turn the butterfly, so new stones are offered until it lands.
        GameObject& stone = GameObject::Create("Stone");
        fly->OnTriggerEnter(stone.AddComponent<SphereCollider>());
    }
    // Half a second gives the animator time to go from Fly to Idle before its state is read.
    world.StepSeconds(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    glm::vec3 rest = copy->transform().position();
    world.StepSeconds(0.5f);
    EXPECT_LT(glm::distance(copy->transform().position(), rest), 1e-4f);

    // Passing true builds the map kind: it must carry ButterflyMap and no Butterfly, with the last
    // argument as its maxIdleSeconds.
    GameObject& mapTemplate = BuildButterflyTemplate(*world.engine().currentScene(), true, 0.8f, 2.0f);
    ASSERT_NE(mapTemplate.GetComponent<ButterflyMap>(), nullptr);
    EXPECT_EQ(mapTemplate.GetComponent<ButterflyMap>()->maxIdleSeconds, 2.0f);
    EXPECT_EQ(mapTemplate.GetComponent<Butterfly>(), nullptr);
}

}  // namespace
}  // namespace mt
