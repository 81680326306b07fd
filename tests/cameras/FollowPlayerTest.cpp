#include <gtest/gtest.h>

#include "cameras/FollowPlayer.h"
#include "kit/HeadlessWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace mt;

namespace {

constexpr float kStep = 0.02f;   // one physics step per frame

// A player on the ground at (0, 0.5, 0) and the camera behind and above it at (0, 3.5, -6).
struct FollowScene {
    GameObject* player = nullptr;
    FollowPlayer* follow = nullptr;

    void Build(float smooth = 50.0f) {   // 50 x 0.02: lands on the target in one step
        player = &GameObject::Create("Player");
        player->SetTag("Player");
        player->transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
        player->AddComponent<SphereCollider>().radius = 0.5f;
        player->AddComponent<Rigidbody>().SetKinematic(true);

        GameObject& cam = GameObject::Create("Main Camera");
        cam.transform().SetPosition(glm::vec3(0.0f, 3.5f, -6.0f));
        cam.AddComponent<Camera>();
        follow = &cam.AddComponent<FollowPlayer>();
        follow->smooth = smooth;
        follow->minX = -100.0f, follow->maxX = 100.0f;
        follow->minZ = -100.0f, follow->maxZ = 100.0f;
        follow->minY = 0.0f, follow->maxY = 20.0f;
        follow->SetEnabled(false);
    }
    void StartFollowing() {
        follow->SetRelativeCamPosition();
        follow->SetEnabled(true);
    }
    glm::vec3 cameraPos() const { return follow->transform().position(); }
};

BoxCollider& Wall(const glm::vec3& center, const glm::vec3& size, int layer) {
    GameObject& o = GameObject::Create("Wall");
    o.SetLayer(layer);
    o.transform().SetPosition(center);
    BoxCollider& b = o.AddComponent<BoxCollider>();
    b.size = size;
    return b;
}

TEST(FollowPlayer, RecordsTheOffsetItKeeps) {
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    s.StartFollowing();
    EXPECT_EQ(s.follow->relCameraPos, glm::vec3(0.0f, 3.0f, -6.0f));
    EXPECT_NEAR(s.follow->relCameraPosMag, std::sqrt(45.0f) - 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(s.follow->downCameraPosY, 3.5f);

    // The player rolls on; the camera keeps the offset at its own ground height.
    s.player->transform().SetPosition(glm::vec3(4.0f, 0.5f, 2.0f));
    world.StepPhysics(1);
    EXPECT_NEAR(glm::distance(s.cameraPos(), glm::vec3(4.0f, 3.5f, -4.0f)), 0.0f, 1e-4f);
}

// A wall at z = -4 hides the player from the standard view and from the first step of the arc;
// the view half way up the arc (0, 5.1, -3) is clear.
struct WallCase {
    int layer;
    bool blocks;
};

class FollowPlayerWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(FollowPlayerWall, ClimbsTheArcPastAWallOnTheViewLayers) {
    const WallCase c = GetParam();
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) {
        s.Build();
        Wall(glm::vec3(0.0f, 2.2f, -4.0f), glm::vec3(4.0f, 4.4f, 0.4f), c.layer);
    });
    s.StartFollowing();
    world.StepPhysics(1);
    // On the ground the height is always the low camera height; only x and z show the choice.
    const glm::vec3 expected = c.blocks ? glm::vec3(0.0f, 3.5f, -3.0f) : glm::vec3(0.0f, 3.5f, -6.0f);
    EXPECT_NEAR(glm::distance(s.follow->newPos, expected), 0.0f, 1e-4f) << "layer " << c.layer;
    EXPECT_NEAR(glm::distance(s.cameraPos(), expected), 0.0f, 1e-4f) << "layer " << c.layer;
}

INSTANTIATE_TEST_SUITE_P(Layers, FollowPlayerWall,
                         ::testing::Values(WallCase{0, true}, WallCase{1, true}, WallCase{2, false},
                                           WallCase{3, true}, WallCase{4, false}));

TEST(FollowPlayer, KeepsApproachingTheLastTargetWhenEveryViewIsBlocked) {
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) {
        s.Build(1.5f);
        // A roof over the player: every candidate's ray crosses it.
        Wall(glm::vec3(0.0f, 2.5f, 0.0f), glm::vec3(40.0f, 0.4f, 40.0f), 0);
    });
    s.StartFollowing();
    const glm::vec3 last(2.0f, 3.5f, -8.0f);
    s.follow->newPos = last;
    const glm::vec3 before = s.cameraPos();
    world.StepPhysics(1);
    EXPECT_EQ(s.follow->newPos, last);
    const glm::vec3 expected = glm::mix(before, last, 1.5f * kStep);
    EXPECT_NEAR(glm::distance(s.cameraPos(), expected), 0.0f, 1e-4f);
}

TEST(FollowPlayer, ARayEndingOnThePlayerIsAClearView) {
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    s.StartFollowing();
    // From straight above, the ray is exactly as long as the distance to the player's centre,
    // so it ends inside the player's sphere.
    const glm::vec3 above = s.player->transform().position() + glm::vec3(0.0f, s.follow->relCameraPosMag, 0.0f);
    ASSERT_TRUE(Physics::Raycast(above, glm::vec3(0, -1, 0), s.follow->relCameraPosMag,
                                 FollowPlayer::viewBlockingLayers));
    EXPECT_TRUE(s.follow->ViewingPosCheck(above));
}

// The height rule for one candidate at (1, 4, -2): in the air the candidate's own height within
// [minY, maxY]; on the ground one of the two fixed heights.
struct HeightCase {
    const char* name;
    float previousY;
    float playerY;
    float maxY;
    float expectedY;
};

class FollowPlayerHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(FollowPlayerHeight, PicksTheCameraHeight) {
    const HeightCase c = GetParam();
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    s.player->transform().SetPosition(glm::vec3(0.0f, c.playerY, 0.0f));
    s.follow->prevPlayerY = c.previousY;
    s.follow->maxY = c.maxY;
    ASSERT_TRUE(s.follow->ViewingPosCheck(glm::vec3(1.0f, 4.0f, -2.0f)));
    EXPECT_FLOAT_EQ(s.follow->newPos.y, c.expectedY) << c.name;
    EXPECT_FLOAT_EQ(s.follow->newPos.x, 1.0f) << c.name;
    EXPECT_FLOAT_EQ(s.follow->prevPlayerY, c.playerY) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowPlayerHeight,
    ::testing::Values(HeightCase{"ground at exactly 1.0: low", 1.0f, 1.0f, 20.0f, 3.5f},
                      HeightCase{"ground just above 1.0: high", 1.01f, 1.01f, 20.0f, 9.9f},
                      HeightCase{"change of exactly 0.07 is not flying", 0.0f, 0.07f, 20.0f, 3.5f},
                      HeightCase{"flying: candidate height", 0.5f, 0.6f, 20.0f, 4.0f},
                      HeightCase{"flying: clamped to maxY", 0.5f, 0.6f, 3.0f, 3.0f},
                      HeightCase{"flying high: still the candidate's height", 2.0f, 3.0f, 20.0f, 4.0f}));

TEST(FollowPlayer, ZeroOffsetTargetsThePlayerWithinTheBounds) {
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) {
        s.Build();
        Wall(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(200.0f, 0.2f, 200.0f), 0);   // ignored: ray of length 0
    });
    s.follow->maxX = 40.0f;
    s.follow->minZ = 10.0f;
    s.follow->SetEnabled(true);   // the level-1 tour hands over without recording an offset
    s.player->transform().SetPosition(glm::vec3(50.0f, 0.5f, 7.0f));
    world.StepPhysics(1);
    EXPECT_NEAR(glm::distance(s.follow->newPos, glm::vec3(40.0f, 3.5f, 10.0f)), 0.0f, 1e-4f);
}

TEST(FollowPlayer, DoesNothingWhileDisabled) {
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    s.player->transform().SetPosition(glm::vec3(10.0f, 0.5f, 0.0f));
    world.StepPhysics(5);
    EXPECT_EQ(s.cameraPos(), glm::vec3(0.0f, 3.5f, -6.0f));
}

struct ViewportCase {
    int width, height;
    glm::vec4 rect;
};

class FollowPlayerCalibrate : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(FollowPlayerCalibrate, FitsASixteenByNinePicture) {
    const ViewportCase c = GetParam();
    kit::HeadlessWorld world(kStep);
    FollowScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    Screen::SetSize(c.width, c.height);
    s.follow->Calibrate();
    const glm::vec4 r = s.follow->GetComponent<Camera>()->rect;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.rect[i], 1e-5f) << c.width << "x" << c.height << " [" << i << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FollowPlayerCalibrate,
    ::testing::Values(ViewportCase{1920, 1080, {0.0f, 0.0f, 1.0f, 1.0f}},
                      // 4:3: bars above and below
                      ViewportCase{1024, 768, {0.0f, 0.125f, 1.0f, 0.75f}},
                      // 2:1: bars left and right
                      ViewportCase{2000, 1000, {0.0555556f, 0.0f, 0.8888889f, 1.0f}}));

}  // namespace
