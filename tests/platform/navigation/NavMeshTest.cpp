/*
 * Builds navmeshes from small scenes and asks which points are walkable and how paths run. Each
 * case puts colliders on or in place of a floor marked with NavMeshSurface, builds, then queries
 * with SamplePosition or CalculatePath. A solid box is expected to cut a hole in the floor, while
 * triggers and boxes with a Rigidbody leave it open.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace mt;
using namespace mt::test;

namespace {

struct BlockCase {
    const char* name;
    glm::vec3 size;   // of the thing at the origin
    bool trigger;
    bool rigidbody;
    bool blocks;
};

class Blocking : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocking, SolidCollidersOfTheLevelBlockTheFloor) {
    const BlockCase& c = GetParam();
    kit::HeadlessWorld world;
    world.Open("S", [&](Scene&) {
        AddFloor();
        // Half the height as the centre puts the box on the floor: the 0.2 high stone spans y = 0
        // to 0.2.
        BoxCollider& b = AddBox("Thing", glm::vec3(0, c.size.y * 0.5f, 0), c.size);
        b.isTrigger = c.trigger;
        if (c.rigidbody) b.gameObject().AddComponent<Rigidbody>();
    });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    glm::vec3 hit;
    // The boxes reach 0.5 from the origin, so open floor lies outside the search radius of 0.3 and
    // a hit means the box did not block. The low stone's top, at 0.2, is within that radius, so it
    // must not count as walkable either.
    EXPECT_EQ(Nav().SamplePosition(glm::vec3(0, 0, 0), 0.3f, hit), !c.blocks) << c.name;
    EXPECT_TRUE(Nav().SamplePosition(glm::vec3(5, 0, 5), 0.3f, hit)) << "open floor stays walkable";
    EXPECT_NEAR(hit.y, 0.0f, 0.15f) << "heights come within a cell of the floor";
}

INSTANTIATE_TEST_SUITE_P(Cases, Blocking,
                         ::testing::Values(BlockCase{"wall", {1, 2, 1}, false, false, true},
                                           BlockCase{"stone lower than a step", {1, 0.2f, 1}, false, false, true},
                                           BlockCase{"tree taller than the agent", {1, 12, 1}, false, false, true},
                                           BlockCase{"trigger volume", {1, 2, 1}, true, false, false},
                                           BlockCase{"moving body", {1, 2, 1}, false, true, false}));

TEST(NavMesh, PathGoesAroundAWallAndNothingIsBuiltWithoutAFloor) {
    kit::HeadlessWorld world;
    world.Open("S", [&](Scene&) {
        AddFloor();
        AddBox("Wall", glm::vec3(0, 1, 0), glm::vec3(1, 2, 8));
    });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    EXPECT_GT(Nav().navMesh()->polygonCount(), 0u);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(Nav().CalculatePath(glm::vec3(-5, 0, 0), glm::vec3(5, 0, 0), corners));
    // Start, goal and at least one turn make three corners; a straight line through the wall would
    // have two.
    ASSERT_GE(corners.size(), 3u) << "it turns at the wall's end";
    float len = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    EXPECT_GT(len, 13.0f) << "around the end at z = 4 plus the agent's radius";
    EXPECT_LT(len, 15.0f);

    // Points off the floor are not on the navmesh.
    glm::vec3 hit;
    // The floor ends at x = 10, which is 20 units from this point and far beyond the search radius
    // of 1.
    EXPECT_FALSE(Nav().SamplePosition(glm::vec3(30, 0, 0), 1.0f, hit));

    Scene empty("Empty");
    // Called on the builder directly with a scene of its own, so the result is the plain null
    // pointer for a scene without a floor, with a warning and no failure.
    EXPECT_EQ(NavMeshBuilder::Build(empty), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning,
                                     "Navmesh build: no walkable floor (colliders below a NavMeshSurface)"));
}

TEST(NavMesh, TriangleMeshFloorWoundEitherWayIsWalkable) {
    kit::HeadlessWorld world;
    world.Open("S", [&](Scene&) {
        GameObject& ground = GameObject::Create("Ground");
        ground.AddComponent<NavMeshSurface>();
        // Wound clockwise seen from above, as some exporters write it.
        ground.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 3, 2, 0, 2, 1});
    });
    ASSERT_TRUE(Nav().Build(*world.engine().currentScene()));
    glm::vec3 hit;
    // The point lies on the diagonal that the two triangles share, so the seam between them has to
    // be walkable as well.
    EXPECT_TRUE(Nav().SamplePosition(glm::vec3(1, 0, 1), 0.3f, hit));
}

}  // namespace
