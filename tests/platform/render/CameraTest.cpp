/*
 * Checks the camera's mapping between world points, screen pixels and rays, and how cameras are
 * chosen and sorted. The tests open a scene in the fixture's world, usually through Make, and
 * compare with positions worked out by hand for a 1280 by 720 screen. Screen points have their
 * origin at the lower left, and their z is the distance in front of the camera.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace mt {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // Opens a scene with a single tagged camera. The reference belongs to that scene, so it is
    // good only while the scene is open.
    Camera& Make(const glm::vec3& position, const glm::vec3& euler) {
        Camera* cam = nullptr;
        world.Open("Cams", [&](Scene& s) {
            GameObject& o = s.CreateObject("Main Camera");
            o.SetTag("MainCamera");
            o.transform().SetPosition(position);
            o.transform().SetEulerAngles(euler);
            cam = &o.AddComponent<Camera>();
        });
        return *cam;
    }
    kit::HeadlessWorld world;
};

TEST_F(CameraTest, PerspectiveProjectsKnownPointsToTheirPixels) {
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});   // looks along +Z
    EXPECT_EQ(Camera::main(), &cam);
    // Half the view's height at distance 1. At distance 10 the top edge is 5.77 up and, times
    // 16/9, the right edge 10.26 across.
    float t = std::tan(glm::radians(30.0f));
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {640, 360, 10}},
        {{0, 10 * t, 10}, {640, 720, 10}},                      // top edge of a 60 degree view
        {{10 * t * 16 / 9, 0, 10}, {1280, 360, 10}},             // right edge
        {{-5 * t * 16 / 9, -5 * t, 10}, {320, 180, 10}},         // halfway to the lower-left corner
    };
    for (const auto& c : cases) {
        glm::vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(glm::distance(s, c.screen), 0.0f, 1e-2f) << s.x << "," << s.y << "," << s.z;
        // and back again
        EXPECT_NEAR(glm::distance(cam.ScreenToWorldPoint(s), c.world), 0.0f, 1e-3f);
        Ray r = cam.ScreenPointToRay(glm::vec2(s));
        // The point of the ray nearest to the world point, which relies on a unit direction. It
        // works wherever along the line the ray starts.
        glm::vec3 onRay = r.origin + r.direction * glm::dot(c.world - r.origin, r.direction);
        EXPECT_NEAR(glm::distance(onRay, c.world), 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, TurnedCameraAndOrthographicSize) {
    Camera& cam = Make({5, 2, 0}, {0, 90, 0});   // now looks along +X
    glm::vec3 s = cam.WorldToScreenPoint({15, 2, 0});
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    EXPECT_LT(cam.WorldToScreenPoint({15, 2, 1}).x, 640.0f);   // world +Z is to its left
    EXPECT_LT(cam.WorldToScreenPoint({-5, 2, 0}).z, 0.0f);     // behind

    cam.orthographic = true;
    cam.orthographicSize = 5.0f;
    // The size is half the view's height: 5 above the camera's y = 2 is the top edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({15, 7, 0}).y, 720.0f, 1e-2f);
    // At x = 40 the point is much farther away, but distance does not shrink it here: half the
    // width stays 5 * 16/9 = 8.89, and -Z is to the right.
    EXPECT_NEAR(cam.WorldToScreenPoint({40, 2, -5 * 16.0f / 9}).x, 1280.0f, 1e-2f);
    // Even from the corner pixel the ray runs straight ahead; in perspective it would slant.
    Ray r = cam.ScreenPointToRay({0, 0});
    EXPECT_NEAR(glm::distance(r.direction, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, ViewportRectPlacesTheCornerCamera) {
    Camera& cam = Make({0, 0, 0}, {0, 0, 0});
    cam.rect = {0.82f, 0.0f, 0.18f, 0.33f};
    glm::vec4 px = cam.pixelRect();
    EXPECT_NEAR(px.x, 1049.6f, 1e-3f);
    EXPECT_NEAR(px.y, 0.0f, 1e-3f);
    EXPECT_NEAR(px.z, 230.4f, 1e-3f);
    EXPECT_NEAR(px.w, 237.6f, 1e-3f);
    EXPECT_NEAR(cam.aspect(), 230.4f / 237.6f, 1e-5f);
    // Pixels count from the corner of the whole screen, not of the camera's rect, so the middle is
    // 1049.6 + 115.2.
    glm::vec3 c = cam.WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(c.x, 1049.6f + 115.2f, 1e-2f);
    EXPECT_NEAR(c.y, 118.8f, 1e-2f);

    cam.rect = {0.9f, 0.9f, 0.5f, 0.5f};   // hangs off the screen: clipped
    px = cam.pixelRect();
    // Only 0.1 of the screen is left in each direction: 128 of 1280 and 72 of 720.
    EXPECT_NEAR(px.z, 128.0f, 1e-3f);
    EXPECT_NEAR(px.w, 72.0f, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOneAndCamerasSortByDepth) {
    Camera* main = nullptr;
    Camera* face = nullptr;
    world.Open("Cams", [&](Scene& s) {
        GameObject& f = s.CreateObject("FaceCamera");
        face = &f.AddComponent<Camera>();
        // The camera made first has the higher depth, so creation order alone would give the wrong
        // sorting below.
        face->depth = 1;
        GameObject& m = s.CreateObject("Main Camera");
        m.SetTag("MainCamera");
        main = &m.AddComponent<Camera>();
        main->depth = -1;
    });
    EXPECT_EQ(Camera::main(), main);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], main);
    EXPECT_EQ(all[1], face);
    main->SetEnabled(false);
    // The other camera is still enabled but has no tag, and it must not step in as the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
}  // namespace mt
