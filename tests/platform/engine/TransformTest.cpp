/*
 * Checks the rotation convention and the parent and child arithmetic of transforms. The first
 * tests need only the quaternion functions; the others open an empty scene, because objects are
 * created in it, then change a chain of transforms and compare the world placement with values
 * worked out by hand. Comparisons go through ExpectVec, which allows for float rounding.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"

using namespace mt;

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripIntoZeroTo360) {
    // These pitches already lie in the range that is read back, so each triple must return
    // unchanged. At 90 and 270 heading and roll turn about the same axis; the cases there have
    // roll 0, and the whole turn must come back as heading.
    const glm::vec3 cases[] = {{30, 270, 0}, {340, 90, 0}, {55, 190, 0}, {270, 0, 0}, {10, 20, 30}, {0, 0, 0}, {90, 45, 0}, {275, 123, 0}};
    // Pitch is read back in [270, 360) or [0, 90]: (268, 123, 0) comes back as its equal (272, 303, 180).
    ExpectVec(QuatToEuler(EulerToQuat({268, 123, 0})), {272, 303, 180});
    for (const glm::vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectVec(QuatToEuler(EulerToQuat(e)), e);
    }
    // Negative angles come back with a full turn added: -20 as 340 and -90 as 270.
    ExpectVec(QuatToEuler(EulerToQuat({-20, -90, 0})), {340, 270, 0});
}

TEST(Transform, AxesFollowTheConvention) {
    ExpectVec(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectVec(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}) ;   // pitch down
    // Z is applied first: roll, then pitch, then heading.
    glm::quat q = EulerToQuat({90, 90, 0});
    // Pitch takes +Z to -Y, which the heading turn about Y then leaves alone. The X axis is
    // untouched by pitch, and heading takes it to -Z.
    ExpectVec(q * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectVec(q * glm::vec3(1, 0, 0), {0, 0, -1});
}

TEST(Transform, SetParentKeepsOrMovesTheWorldPlacement) {
    kit::HeadlessWorld world;
    world.Open("S", [](Scene&) {});
    GameObject& parent = GameObject::Create("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("C");
    child.transform().SetPosition({0, 1, 0});

    // Keeping the world placement means solving for local values: the offset (-10, 1, 0) turned
    // back by 90 degrees is (0, 1, -10), and halved by the parent's scale it is (0, 0.5, -5).
    child.transform().SetParent(&parent.transform(), true);
    ExpectVec(child.transform().position(), {0, 1, 0});
    ExpectVec(child.transform().lossyScale(), {1, 1, 1});
    ExpectVec(child.transform().localPosition(), {0, 0.5f, -5});

    // With false the local values stay as they are and the world placement changes, so detaching
    // and attaching again ends where it began.
    child.transform().SetParent(nullptr, false);
    child.transform().SetParent(&parent.transform(), false);
    ExpectVec(child.transform().localPosition(), {0, 0.5f, -5});
    ExpectVec(child.transform().position(), {0, 1, 0});
    // Local (0, 0, 1) doubles to 2, turns onto +X and is added to the parent's 10, giving 12.
    child.transform().SetLocalPosition({0, 0, 1});
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), {0, 0, 1});   // the world rotation kept by the first SetParent

    std::uint64_t before = child.transform().revision();
    parent.transform().SetPosition({0, 0, 0});
    EXPECT_GT(child.transform().revision(), before) << "moving a parent counts as moving the child";
    parent.transform().SetParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr) << "no cycles";
}

// The world matrix is kept between changes; every kind of change along the chain must renew it.
TEST(Transform, WorldMatrixFollowsChangesOfTheObjectAndItsAncestors) {
    kit::HeadlessWorld world;
    world.Open("S", [](Scene&) {});
    GameObject& grand = GameObject::Create("G");
    GameObject& parent = GameObject::Create("P", &grand.transform());
    GameObject& child = GameObject::Create("C", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    // Column 3 of glm's matrix is the translation. Reading it after every change matters: it makes
    // sure a matrix has been computed before the next change has to renew it.
    auto origin = [&] { return glm::vec3(child.transform().localToWorldMatrix()[3]); };
    ExpectVec(origin(), {1, 0, 0});
    grand.transform().SetPosition({0, 5, 0});
    ExpectVec(origin(), {1, 5, 0});
    parent.transform().SetLocalScale({3, 3, 3});
    ExpectVec(origin(), {3, 5, 0});
    // The scaled offset (3, 0, 0) turns to (0, 0, -3) under a heading of 90, and the grandparent
    // still lifts it by 5.
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectVec(origin(), {0, 5, -3});
    child.transform().SetParent(&grand.transform(), false);
    ExpectVec(origin(), {1, 5, 0});
    child.transform().SetParent(nullptr, false);
    ExpectVec(origin(), {1, 0, 0});
    // The copy takes the child's local (1, 0, 0) under a parent that is still scaled and turned,
    // so it lands where the child was before it was moved away.
    GameObject& copy = Instantiate(child, &parent.transform());
    ExpectVec(glm::vec3(copy.transform().localToWorldMatrix()[3]), {0, 5, -3});
}

TEST(Transform, LookAtAndPointConversions) {
    kit::HeadlessWorld world;
    world.Open("S", [](Scene&) {});
    Transform& t = GameObject::Create("Cam").transform();
    t.SetPosition({0, 10, -10});
    // The target is as far below as it is ahead, so the pitch is 45, positive because positive
    // pitch looks down.
    t.LookAt({0, 0, 0});
    ExpectVec(t.forward(), glm::normalize(glm::vec3(0, -1, 1)));
    ExpectVec(t.eulerAngles(), {45, 0, 0});
    glm::vec3 p{3, -2, 7};
    ExpectVec(t.InverseTransformPoint(t.TransformPoint(p)), p);
}

}  // namespace
