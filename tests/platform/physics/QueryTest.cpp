/*
 * Checks two kinds of spatial query: rays cast at colliders, and boxes tested against a camera's
 * view volume. The ray tests open a HeadlessWorld, build RayScene inside the Open callback and
 * query it without stepping any further, so the walls are still where Build put them. The frustum
 * tests need no world: ViewProjection makes a matrix, CalculateFrustumPlanes turns it into planes,
 * and TestPlanesAABB judges a Bounds against those. The case tables carry a name that is printed
 * when a case fails.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/GeometryUtility.h"
#include "platform/physics/Physics.h"

using namespace mt;
using namespace mt::test;

namespace {

// Walls across the +z axis: layer 2 at z = 5, layer 3 at z = 10, a trigger at z = 2.
struct RayScene {
    BoxCollider* near = nullptr;
    BoxCollider* far = nullptr;
    BoxCollider* trigger = nullptr;
    void Build() {
        // The boxes are 1 thick, so a ray from the origin meets each half a unit before its
        // centre: Near at 4.5, Far at 9.5 and Zone at 1.5.
        near = &MakeBox("Near", glm::vec3(0, 0, 5), glm::vec3(4, 4, 1), 2);
        far = &MakeBox("Far", glm::vec3(0, 0, 10), glm::vec3(4, 4, 1), 3);
        trigger = &MakeBox("Zone", glm::vec3(0, 0, 2), glm::vec3(4, 4, 1), 0);
        trigger->isTrigger = true;
    }
};

struct RayCase {
    const char* name;
    float length;
    // Bit n admits layer n: 11 is 1 + 2 + 8, so layers 0, 1 and 3 pass and Near on layer 2 is
    // skipped.
    int mask;
    bool triggers;
    const char* expected;   // nullptr: no hit
    // Also the z of the hit point, because the ray starts at the origin and runs along +z. Not
    // read when a miss is expected.
    float distance;
};

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, NearestHitOnTheMaskedLayers) {
    const RayCase& c = GetParam();
    kit::HeadlessWorld world(kStep);
    RayScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    RaycastHit hit;
    // The direction is 3 long here and 1 long in the next call, and both must agree: the length
    // counts world units, not multiples of the direction. If it were multiplied, the 4.4 case
    // would reach 13.2 and hit Near at 4.5.
    bool any = Physics::Raycast(glm::vec3(0, 0, 0), glm::vec3(0, 0, 3), c.length, hit, c.mask, c.triggers);
    EXPECT_EQ(any, Physics::Raycast(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), c.length, c.mask, c.triggers)) << c.name;
    if (!c.expected) {
        EXPECT_FALSE(any) << c.name;
        return;
    }
    // Ends the test on a miss, since the checks below follow pointers that need a hit.
    ASSERT_TRUE(any) << c.name;
    EXPECT_EQ(hit.gameObject->name(), c.expected) << c.name;
    EXPECT_EQ(&hit.collider->gameObject(), hit.gameObject);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rays,
    ::testing::Values(RayCase{"all layers: the nearest solid", 100, ~0, false, "Near", 4.5f},
                      RayCase{"mask 11 skips the wall on layer 2", 100, 11, false, "Far", 9.5f},
                      RayCase{"mask of layer 2 only", 100, 4, false, "Near", 4.5f},
                      RayCase{"triggers when asked", 100, ~0, true, "Zone", 1.5f},
                      RayCase{"too short", 4.4f, ~0, false, nullptr, 0},
                      RayCase{"length 0", 0, ~0, true, nullptr, 0},
                      RayCase{"mask 0", 100, 0, true, nullptr, 0},
                      RayCase{"infinite", Physics::kInfinity, 8, false, "Far", 9.5f}));

TEST(Raycast, AllHitsNearestFirstAndBodiesReportTheirRigidbody) {
    kit::HeadlessWorld world(kStep);
    RayScene s;
    Rigidbody* ball = nullptr;
    world.Open("S", [&](Scene&) {
        s.Build();
        ball = &MakeBall("Ball", glm::vec3(0, 0, 7));
        // Without gravity the ball stays on the ray's line, with its front at 7 - 0.5 = 6.5.
        ball->useGravity = false;
    });
    auto hits = Physics::RaycastAll(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), 100, ~0, true);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject->name(), "Zone");
    EXPECT_EQ(hits[1].gameObject->name(), "Near");
    EXPECT_EQ(hits[2].gameObject->name(), "Ball");
    EXPECT_EQ(hits[2].rigidbody, ball);
    EXPECT_NEAR(hits[2].distance, 6.5f, 1e-3f);
    EXPECT_EQ(hits[3].gameObject->name(), "Far");
    // A ray starting inside a collider does not hit that collider.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, 7), glm::vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.gameObject->name(), "Far");
    // A disabled collider is gone from queries at once.
    s.near->SetEnabled(false);
    // No trigger flag is passed, and the ray goes through Zone at 1.5 to reach the ball: triggers
    // are left out unless asked for.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.gameObject->name(), "Ball");
}

// The renderer's view: a camera looks along its +Z and the view matrix flips Z for GL.
glm::mat4 ViewProjection(const glm::vec3& pos, const glm::vec3& euler) {
    glm::mat4 world = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(EulerToQuat(euler));
    // The flip comes after the inverse: for an unturned camera at the origin, (0, 0, 10) becomes
    // (0, 0, -10), which glm::perspective takes as in front.
    glm::mat4 view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
    return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f) * view;
}

struct FrustumCase {
    const char* name;
    glm::vec3 euler;
    glm::vec3 boxCenter;
    glm::vec3 boxSize;
    bool inside;
};

class Frustum : public ::testing::TestWithParam<FrustumCase> {};

TEST_P(Frustum, BoxAgainstViewVolumePlanes) {
    const FrustumCase& c = GetParam();
    auto planes = GeometryUtility::CalculateFrustumPlanes(ViewProjection(glm::vec3(0, 0, 0), c.euler));
    EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.boxCenter, c.boxSize)), c.inside) << c.name;
}

// At z = 10 the view is 10 * tan(30°) * 16/9 = 10.26 wide to each side. The box spanning x = 7 to
// 13 crosses that edge and counts as inside; the one starting at 29.5 does not. The box around the
// camera reaches z = 0.5, past the near plane at 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Frustum,
    ::testing::Values(FrustumCase{"in front", {0, 0, 0}, {0, 0, 10}, {1, 1, 1}, true},
                      FrustumCase{"behind", {0, 0, 0}, {0, 0, -10}, {1, 1, 1}, false},
                      FrustumCase{"beyond the far plane", {0, 0, 0}, {0, 0, 120}, {1, 1, 1}, false},
                      FrustumCase{"far off to the right", {0, 0, 0}, {30, 0, 10}, {1, 1, 1}, false},
                      FrustumCase{"partly in view at the edge", {0, 0, 0}, {10, 0, 10}, {6, 1, 1}, true},
                      FrustumCase{"across the camera", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
                      FrustumCase{"turned right, box on +x", {0, 90, 0}, {10, 0, 0}, {1, 1, 1}, true},
                      FrustumCase{"turned right, box on +z", {0, 90, 0}, {0, 0, 10}, {1, 1, 1}, false},
                      FrustumCase{"looking down, floor below", {90, 0, 0}, {0, -10, 0}, {20, 0.1f, 20}, true},
                      FrustumCase{"looking down, box above", {90, 0, 0}, {0, 10, 0}, {1, 1, 1}, false}));

TEST(Frustum, PlaneNormalsPointInward) {
    auto planes = GeometryUtility::CalculateFrustumPlanes(ViewProjection(glm::vec3(0, 0, 0), glm::vec3(0)));
    for (const Plane& p : planes) {
        // GetDistanceToPoint gives world units only with unit normals, which the two distances
        // below depend on.
        EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-5f);
        EXPECT_TRUE(p.GetSide(glm::vec3(0, 0, 10))) << "a point in view is on the inner side of every plane";
    }
    // The order of the planes matters here: index 4 is the near plane and 5 the far one.
    EXPECT_NEAR(planes[4].GetDistanceToPoint(glm::vec3(0, 0, 10)), 10.0f - 0.3f, 1e-3f) << "near plane";
    EXPECT_NEAR(planes[5].GetDistanceToPoint(glm::vec3(0, 0, 10)), 100.0f - 10.0f, 1e-2f) << "far plane";
}

}  // namespace
