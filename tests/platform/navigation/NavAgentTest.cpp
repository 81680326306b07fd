/*
 * Walks an agent across a floor with a wall in the way and checks its path, distances, stopping,
 * warping and behaviour as the navmesh comes and goes. The tests share an order: open a scene with
 * the floor, wall and agent, build the navmesh from that scene, give a destination, then step
 * frames and read the agent back. Some break that order on purpose, asking for a destination
 * before there is a mesh or while one is still being built. Arrival is recognised by a velocity of
 * exactly zero together with the remaining distance.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace mt;
using namespace mt::test;

namespace {

const glm::vec3 kStart(-5, 0, 0);
const glm::vec3 kGoal(5, 0, 0);

// A floor with a wall of length 8 across the straight line from kStart to kGoal, and an agent.
struct WallScene {
    NavAgent* agent = nullptr;
    // Has to run while a scene is being opened, as it creates objects. It builds no navmesh, so
    // each test can choose when that happens.
    void Build(float stoppingDistance = 0.5f) {
        AddFloor();
        AddBox("Wall", glm::vec3(0, 1, 0), glm::vec3(1, 2, 8));
        GameObject& o = GameObject::Create("Bear");
        o.transform().SetPosition(kStart);
        agent = &o.AddComponent<NavAgent>();
        agent->radius = 0.4f;
        agent->stoppingDistance = stoppingDistance;
    }
    // The wall's half extents are 0.5 in x and 4 in z. The extra 0.3 catches an agent that scrapes
    // along the face, yet stays below its radius of 0.4, so a centre passing at x = 0.9 does not
    // count as inside.
    bool InsideWall() const {
        glm::vec3 p = agent->transform().position();
        return std::abs(p.x) < 0.5f + 0.3f && std::abs(p.z) < 4.0f;
    }
};

class Arrival : public ::testing::TestWithParam<float> {};

TEST_P(Arrival, WalksAroundTheWallWithAFallingRemainingDistanceAndStopsWithinStoppingDistance) {
    const float stop = GetParam();
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(stop); });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    ASSERT_TRUE(s.agent->isOnNavMesh());
    ASSERT_TRUE(s.agent->SetDestination(kGoal));
    EXPECT_TRUE(s.agent->hasPath());
    float previous = s.agent->remainingDistance();
    // The straight line is 10 long. With the radius of 0.4 the path bends near (-0.9, 4.4) and
    // (0.9, 4.4), or the same at negative z, which gives about 6.0 + 1.8 + 6.0 = 13.8.
    EXPECT_GT(previous, 13.0f) << "the distance along the path, not the straight line";

    int frames = 0;
    bool rose = false, entered = false;
    glm::vec3 lastStep{0.0f};
    while (frames++ < 900) {
        glm::vec3 before = s.agent->transform().position();
        world.Step();
        glm::vec3 step = s.agent->transform().position() - before;
        if (glm::length(step) > 1e-4f) lastStep = step;
        float now = s.agent->remainingDistance();
        // The slack of 0.02 lets small corrections of the path pass; a real detour or a turn back
        // would exceed it.
        rose |= now > previous + 0.02f;
        entered |= s.InsideWall();
        previous = now;
        // Velocity may still be zero in the first frames, before the agent is under way, so a
        // standstill counts as arrival only after ten of them.
        if (glm::length(s.agent->velocity()) == 0.0f && frames > 10) break;
    }
    EXPECT_FALSE(rose) << "remaining distance only falls";
    EXPECT_FALSE(entered) << "never through the wall";
    EXPECT_LT(frames, 600) << "arrives in well under 10 s at 3.5 units/s";
    // The patrol's own arrival test: |remaining - stopping| <= 0.05.
    EXPECT_LE(std::abs(s.agent->remainingDistance() - stop), 0.05f);
    glm::vec3 p = s.agent->transform().position();
    // Height is left out here because the navmesh may lie a little off the floor; it has its own,
    // looser check below.
    EXPECT_LE(glm::distance(glm::vec2(p.x, p.z), glm::vec2(kGoal.x, kGoal.z)), stop + 0.02f);
    EXPECT_NEAR(p.y, 0.0f, 0.15f) << "on the navmesh, within a cell height of the floor";
    if (stop == 0.0f) {
        EXPECT_EQ(s.agent->remainingDistance(), 0.0f) << "0 when there";
    }
    EXPECT_GT(glm::dot(s.agent->transform().forward(), glm::normalize(lastStep)), 0.7f)
        << "faces where it was walking";
    EXPECT_EQ(s.agent->destination(), kGoal);

    // Standing still once there, and re-issuing the same destination changes nothing.
    glm::vec3 at = s.agent->transform().position();
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(s.agent->SetDestination(kGoal));
        world.Step();
    }
    EXPECT_LT(glm::distance(s.agent->transform().position(), at), 1e-3f);
}

// Zero makes the agent walk right up to the goal, where the remaining distance must be exactly 0;
// 0.5 is the default of WallScene::Build, and 2 stops it well short.
INSTANTIATE_TEST_SUITE_P(StoppingDistances, Arrival, ::testing::Values(0.0f, 0.5f, 2.0f));

TEST(NavAgent, StopHoldsItAndResumeContinuesToTheSameDestination) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    s.agent->SetDestination(kGoal);
    world.Step(60);
    float remaining = s.agent->remainingDistance();
    // Makes sure the agent is still well on its way; had it already arrived, holding still after
    // Stop would prove nothing.
    ASSERT_GT(remaining, 5.0f);

    s.agent->Stop();
    EXPECT_TRUE(s.agent->isStopped());
    glm::vec3 held = s.agent->transform().position();
    world.Step(60);
    EXPECT_EQ(s.agent->transform().position(), held);
    EXPECT_EQ(s.agent->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(s.agent->destination(), kGoal);
    EXPECT_NEAR(s.agent->remainingDistance(), remaining, 1e-3f);
    s.agent->SetDestination(kGoal);   // a patrol keeps re-issuing it while stopped
    world.Step(10);
    EXPECT_EQ(s.agent->transform().position(), held);

    s.agent->Resume();
    EXPECT_FALSE(s.agent->isStopped());
    // Both conditions are needed: the distance alone could be met while it is still moving, and
    // the velocity alone at any halt on the way. 0.5 is the stopping distance that Build sets by
    // default.
    EXPECT_TRUE(world.StepUntil([&] { return s.agent->remainingDistance() <= 0.5f + 0.01f && glm::length(s.agent->velocity()) == 0.0f; }, 600));
    EXPECT_LE(glm::distance(s.agent->transform().position(), kGoal), 0.6f);
}

TEST(NavAgent, NewDestinationIsMeasuredAtOnce) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    s.agent->SetDestination(kGoal);
    world.Step(30);
    const glm::vec3 other(-5, 0, 8);
    ASSERT_TRUE(s.agent->SetDestination(other));
    std::vector<glm::vec3> corners;
    // The expected value is the summed length of a path worked out afresh from where the agent
    // stands now. No frame runs between SetDestination and the check, so the distance may not wait
    // for the next update.
    ASSERT_TRUE(Nav().CalculatePath(s.agent->transform().position(), other, corners));
    float expected = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) expected += glm::distance(corners[i - 1], corners[i]);
    EXPECT_NEAR(s.agent->remainingDistance(), expected, 0.05f) << "not the old destination's value";
    EXPECT_TRUE(world.StepUntil([&] { return s.agent->remainingDistance() <= 0.5f + 0.01f && glm::length(s.agent->velocity()) == 0.0f; }, 600));
    EXPECT_LE(glm::distance(s.agent->transform().position(), other), 0.6f);
}

TEST(NavAgent, AgentsMadeBeforeTheNavmeshWalkOnceItIsBuiltAndRebuilt) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    // The level builder creates the enemies first and builds the navmesh afterwards.
    EXPECT_FALSE(s.agent->isOnNavMesh());
    // The call reports failure as there is no mesh yet, but the destination must be remembered:
    // after the build below, the remaining distance is above 13 without a second call.
    EXPECT_FALSE(s.agent->SetDestination(kGoal));
    EXPECT_EQ(s.agent->remainingDistance(), 0.0f);
    world.Step(5);
    EXPECT_EQ(s.agent->transform().position(), kStart);

    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    EXPECT_TRUE(s.agent->isOnNavMesh());
    EXPECT_GT(s.agent->remainingDistance(), 13.0f);
    world.Step(60);
    glm::vec3 mid = s.agent->transform().position();
    EXPECT_GT(glm::distance(mid, kStart), 2.0f);

    // A new level: the wall is gone; the agent goes on from where it stands, on the new mesh.
    Destroy(GameObject::Find("Wall"));
    // The step lets the destroyed wall leave the scene before the navmesh is gathered from it
    // again.
    world.Step();
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    EXPECT_NEAR(s.agent->remainingDistance(), glm::distance(s.agent->transform().position(), kGoal), 0.1f)
        << "a straight line now";
    EXPECT_TRUE(world.StepUntil([&] { return s.agent->remainingDistance() <= 0.5f + 0.01f && glm::length(s.agent->velocity()) == 0.0f; }, 600));
}

TEST(NavAgent, WarpPausedTimeAndUnreachablePoints) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));

    s.agent->SetDestination(kGoal);
    world.Step(10);
    // A refused destination also cancels the one before it, so the agent ends up with no path and
    // does not go on to kGoal.
    EXPECT_FALSE(s.agent->SetDestination(glm::vec3(60, 0, 60))) << "far off the navmesh";
    world.Step(10);
    EXPECT_FALSE(s.agent->hasPath()) << "nor still heading for the old destination";
    EXPECT_EQ(s.agent->remainingDistance(), 0.0f);

    ASSERT_TRUE(s.agent->Warp(glm::vec3(5, 0, 5)));
    EXPECT_NEAR(glm::distance(s.agent->transform().position(), glm::vec3(5, 0, 5)), 0.0f, 0.15f);
    EXPECT_FALSE(s.agent->Warp(glm::vec3(60, 0, 60)));

    s.agent->SetDestination(glm::vec3(5, 0, -5));
    world.SetTimeScale(0);
    world.Step(30);
    // The target is still (5, 0, 5), where the warp put it: with a time scale of 0, thirty frames
    // may pass without a step towards the new destination.
    EXPECT_NEAR(glm::distance(s.agent->transform().position(), glm::vec3(5, 0, 5)), 0.0f, 0.15f)
        << "no walking while the game is paused";
    world.SetTimeScale(1);

    // Teleported by its Transform: it walks on from the new place.
    s.agent->transform().SetPosition(glm::vec3(-5, 0, -5));
    world.Step();
    EXPECT_LT(glm::distance(s.agent->transform().position(), glm::vec3(-5, 0, -5)), 0.2f);
    // From (-5, 0, -5) to (5, 0, -5) is 10 units. The wall ends at z = -4, or about -4.4 with the
    // agent's radius, so the way is straight, and the path must have been measured again from the
    // new place.
    EXPECT_NEAR(s.agent->remainingDistance(), 10.0f, 0.3f);
}

// Built on a worker, the navmesh comes into use on a fixed frame (or at the first question), so
// a run plays the same however fast the thread was; an agent told where to go sets off then.
TEST(NavBackground, MeshComesIntoUseOnTheAgreedFrameAndAgentsKeepTheirDestination) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    int results = 0;
    Nav().BuildInBackground(*world.engine().currentScene(), 5, [&](bool built) {
        EXPECT_TRUE(built);
        ++results;
    });
    EXPECT_TRUE(Nav().building());
    s.agent->SetDestination(kGoal);
    // The build was asked for with a count of 5: four frames must pass without the mesh, even if
    // the worker is done early, and the fifth step brings it in and runs the callback once.
    for (int i = 0; i < 4; ++i) {
        world.Step();
        EXPECT_FALSE(s.agent->isOnNavMesh()) << "frame " << i << ": not before the agreed frame";
    }
    glm::vec3 start = s.agent->transform().position();
    world.Step();
    EXPECT_FALSE(Nav().building());
    EXPECT_EQ(results, 1);
    ASSERT_TRUE(s.agent->isOnNavMesh());
    world.Step(30);
    EXPECT_GT(glm::distance(s.agent->transform().position(), start), 0.5f) << "it set off for its destination";

    // A question about the navmesh takes the result at once.
    Nav().BuildInBackground(*world.engine().currentScene(), 1000);
    glm::vec3 hit;
    // No frame has been stepped since the request for 1000 frames, so it is the query itself that
    // has to finish the build and take its result.
    EXPECT_TRUE(Nav().SamplePosition(glm::vec3(5, 0, 5), 0.3f, hit));
    EXPECT_FALSE(Nav().building());
}

TEST(NavBackground, ABuildForAnUnloadedSceneIsDropped) {
    kit::HeadlessWorld world;
    WallScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    bool heard = false;
    Nav().BuildInBackground(*world.engine().currentScene(), 1000, [&](bool) { heard = true; });
    // Opening another scene must drop both the pending build and its callback; code waiting for
    // that callback will not hear of the cancellation.
    world.Open("Next", [](Scene&) {});
    EXPECT_FALSE(Nav().building());
    EXPECT_EQ(Nav().navMesh(), nullptr) << "the old floors must not carry the next scene's agents";
    EXPECT_FALSE(heard);
}

}  // namespace
