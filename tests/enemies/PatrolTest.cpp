/*
 * Checks how EnemyAI walks its patrol points: their order, the wait at each, empty and shortened
 * lists, a stopped agent and a point that is occupied. Each test opens the world first, so the
 * navmesh exists before AddPatroller puts an agent on it. The tests then step frame by frame and
 * judge progress by wayPointIndex and by the distance on the floor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EnemyWorld.h"
#include "enemies/EnemyAI.h"
#include "platform/engine/Time.h"

using namespace mt;
using namespace mt::test;

namespace {

// Takes no step itself, so a test can still set speed, wait and index before the enemy's first
// frame.
EnemyAI& AddPatroller(const glm::vec3& at, std::vector<glm::vec3> points) {
    GameObject& o = GameObject::Create("Patroller");
    o.transform().SetPosition(at);
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.radius = 0.5f;
    agent.acceleration = 50.0f;   // brisk starts and stops keep the arrival times sharp
    EnemyAI& ai = o.AddComponent<EnemyAI>();
    ai.patrolWayPoints = std::move(points);
    return ai;
}

// Leaves height out, so an offset between the agent's origin and the floor does not count as
// distance.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

}  // namespace

TEST(Patrol, WalksThePointsInOrderWaitsAtEachAndStartsOverAfterTheLast) {
    EnemyWorld w;
    w.Open();
    const std::vector<glm::vec3> points{{-6, 0, 0}, {6, 0, 0}, {0, 0, 6}};
    EnemyAI& ai = AddPatroller({0, 0, -6}, points);
    ai.patrolSpeed = 4.0f;
    ai.patrolWaitTime = 0.5f;
    ASSERT_TRUE(ai.nav);

    struct Advance {
        int from;
        float at;          // game time of the index change
        float arrivedAt;   // game time the enemy came within 0.05 of the point it left
        glm::vec3 where;
    };
    std::vector<Advance> advances;
    int index = ai.wayPointIndex;
    float arrivedAt = -1.0f;
    // The limit is 60 s of game time. The five legs are about 49 units, some 12 s at speed 4, plus
    // 2.5 s of waiting.
    for (int frame = 0; frame < 3000 && advances.size() < 5; ++frame) {
        w.Step();
        EXPECT_FLOAT_EQ(ai.nav->speed, 4.0f);
        const glm::vec3 p = ai.transform().position();
        // Keeps only the first frame within reach, and looks before the index change below, while
        // index still names the point being left.
        if (arrivedAt < 0 && FlatDistance(p, points[std::size_t(index)]) <= 0.05f) arrivedAt = Time::time();
        if (ai.wayPointIndex != index) {
            advances.push_back({index, Time::time(), arrivedAt, p});
            index = ai.wayPointIndex;
            arrivedAt = -1.0f;
        }
    }
    ASSERT_EQ(advances.size(), 5u);
    const int expectedFrom[] = {0, 1, 2, 0, 1};
    for (std::size_t i = 0; i < advances.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(advances[i].from, expectedFrom[i]);
        EXPECT_LT(FlatDistance(advances[i].where, points[std::size_t(advances[i].from)]), 0.05f)
            << "moves on only from the point itself";
        // -1 means the arrival was never seen, which would make the difference below meaningless.
        ASSERT_GE(advances[i].arrivedAt, 0.0f);
        // The tolerance of 0.05 s is two and a half frames.
        EXPECT_NEAR(advances[i].at - advances[i].arrivedAt, 0.5f, 0.05f) << "waits patrolWaitTime there";
    }
    EXPECT_EQ(ai.wayPointIndex, 2);
}

TEST(Patrol, WithoutPointsTheEnemyStandsStillAndWithOnePointItStaysThere) {
    EnemyWorld w;
    w.Open();
    EnemyAI& none = AddPatroller({-5, 0, -5}, {});
    EnemyAI& one = AddPatroller({5, 0, -5}, {{5, 0, 3}});
    one.patrolWaitTime = 0.2f;

    for (int frame = 0; frame < 400; ++frame) {
        w.Step();
        ASSERT_EQ(none.wayPointIndex, 0);
        ASSERT_EQ(one.wayPointIndex, 0);
    }
    EXPECT_FALSE(none.nav->hasPath()) << "its destination is never set";
    EXPECT_LT(FlatDistance(none.transform().position(), {-5, 0, -5}), 0.01f);
    EXPECT_LT(FlatDistance(one.transform().position(), {5, 0, 3}), 0.1f);
}

TEST(Patrol, AShorterListFromTheBuilderRestartsAtItsFirstPoint) {
    EnemyWorld w;
    w.Open();
    EnemyAI& ai = AddPatroller({0, 0, 0}, {{-4, 0, 0}, {4, 0, 0}, {0, 0, 4}});
    // Index 2 is valid for three points but lies past the end of the one-point list set after the
    // step.
    ai.wayPointIndex = 2;
    w.Step();
    ai.patrolWayPoints = {{0, 0, -4}};
    w.StepSeconds(3.0f);
    EXPECT_EQ(ai.wayPointIndex, 0);
    EXPECT_LT(FlatDistance(ai.transform().position(), {0, 0, -4}), 0.1f);
}

TEST(Patrol, AStoppedAgentKeepsItsPointAndWalksOnWhenResumed) {
    EnemyWorld w;
    w.Open();
    EnemyAI& ai = AddPatroller({-6, 0, 0}, {{6, 0, 0}, {-6, 0, 0}});
    // The first point is 12 units away, so the enemy is stopped on the way to it.
    w.StepSeconds(1.0f);
    ai.nav->SetStopped(true);
    w.StepSeconds(0.3f);   // let it come to rest
    const glm::vec3 held = ai.transform().position();
    w.StepSeconds(3.0f);
    EXPECT_LT(glm::distance(ai.transform().position(), held), 0.01f);
    EXPECT_EQ(ai.wayPointIndex, 0) << "standing still on the way is not arriving";
    ai.nav->SetStopped(false);
    EXPECT_TRUE(w.world.StepUntil([&] { return ai.wayPointIndex == 1; }, 1000));
    EXPECT_LT(FlatDistance(ai.transform().position(), {6, 0, 0}), 0.1f);
}

TEST(Patrol, APointItCannotReachDoesNotHoldTheEnemyForGood) {
    EnemyWorld w;
    w.Open();
    // Another agent stands on the first point, so the patroller can never get within reach of it.
    GameObject& blocker = GameObject::Create("Blocker");
    blocker.transform().SetPosition({-6, 0, 0});
    NavAgent& still = blocker.AddComponent<NavAgent>();
    // Radii of 0.8 and 0.5 keep the two centres about 1.3 apart.
    still.radius = 0.8f;
    EnemyAI& ai = AddPatroller({0, 0, -6}, {{-6, 0, 0}, {6, 0, 0}});
    ai.patrolSpeed = 4.0f;
    // The 8.5 units to the blocked point take about 2 s of the extra 6.
    w.StepSeconds(EnemyAI::stuckTime + 6.0f);
    EXPECT_EQ(ai.wayPointIndex, 1) << "moved on to the next point";
    float nearest = 1e9f;
    // Keeps the nearest distance over 12 s, since the enemy may reach the point and leave again
    // before the loop ends.
    for (int frame = 0; frame < 600; ++frame) {
        w.Step();
        nearest = std::min(nearest, FlatDistance(ai.transform().position(), {6, 0, 0}));
    }
    EXPECT_LT(nearest, 0.1f) << "and walked there";
}
