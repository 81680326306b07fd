#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ambient/ForestBackdrop.h"
#include "core/GameManager.h"
#include "core/LevelChapters.h"
#include "kit/DrawingTest.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace mt {
namespace {

// A level of 20 x 40 with its start near the back wall.
const Bounds kWalls({0.0f, 1.0f, 15.0f}, {20.0f, 2.0f, 40.0f});

TEST(ForestBackdrop, EachChapterHasItsOwnLookSharedByAllItsLevels) {
    std::vector<int> firstLevels;   // of each chapter
    for (int level = 1; level <= GameManager::MAX_LEVEL; ++level) {
        const int chapter = LevelChapter(level);
        if (chapter > int(firstLevels.size())) {
            firstLevels.push_back(level);
            continue;
        }
        EXPECT_EQ(&ChapterLook(level), &ChapterLook(firstLevels[std::size_t(chapter) - 1]))
            << "level " << level << " looks unlike the rest of chapter " << chapter;
    }
    ASSERT_EQ(int(firstLevels.size()), ChapterCount());
    for (std::size_t a = 0; a < firstLevels.size(); ++a)
        for (std::size_t b = a + 1; b < firstLevels.size(); ++b)
            EXPECT_NE(ChapterLook(firstLevels[a]).haze, ChapterLook(firstLevels[b]).haze)
                << "chapters " << a + 1 << " and " << b + 1 << " share a sky";
}

TEST(ForestBackdrop, NoTreeStandsInTheClearingOrWhereTheCameraReachesBehindTheStart) {
    const ForestClearing c{kWalls, 2.5f, 14.0f};
    const TreeBand near{0.0f, 14.0f, 2.6f, 4.0f, 7.5f};
    int vertices = 0;
    bool front = false, back = false;
    for (const auto& mesh : BuildTreeBand(c, near, ChapterLook(1), 7u)) {
        for (const glm::vec3& v : mesh->vertices()) {
            ++vertices;
            EXPECT_FALSE(c.Open(v)) << "a tree reaches into the clearing at " << v.x << ", " << v.z;
            // The playing view's camera goes up to 9 behind the back wall.
            EXPECT_FALSE(v.z > kWalls.min().z - 12.0f && v.z < kWalls.min().z && v.x > kWalls.min().x &&
                         v.x < kWalls.max().x);
            front |= v.z > kWalls.max().z;
            back |= v.z < kWalls.min().z;
        }
    }
    EXPECT_GT(vertices, 1000);
    EXPECT_TRUE(front);
    EXPECT_TRUE(back);
}

TEST(ForestBackdrop, GroundIsFlatBesideTheWallsAndRisesToHillsFurtherOut) {
    const ForestClearing c{kWalls, 2.5f, 14.0f};
    EXPECT_LT(BackdropGround(c, kWalls.max().x + 5.0f, 15.0f), 0.1f);
    EXPECT_LT(BackdropGround(c, 0.0f, 15.0f), 0.0f);   // under the level's own ground
    float highest = 0.0f;
    for (float x = 50.0f; x < 90.0f; x += 3.0f) highest = std::max(highest, BackdropGround(c, kWalls.max().x + x, 15.0f));
    EXPECT_GT(highest, 3.0f);
}

// Renders with a real GL ES context on SDL's offscreen driver; skipped without one.
class ForestBackdropRender : public kit::DrawingTest<> {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (!Drawing()) return;
        world->Open("Test", [&](Scene& s) {
            GameObject& c = s.CreateObject("Main Camera");
            c.SetTag("MainCamera");
            camera = &c.AddComponent<Camera>();
            camera->farClipPlane = 150.0f;
            camera->backgroundColor = {1.0f, 0.0f, 1.0f, 1.0f};
            GameObject& sun = s.CreateObject("Sun");
            sun.transform().SetEulerAngles({50, 30, 0});
            light = &sun.AddComponent<Light>();
            backdrop = &s.CreateObject("Forest").AddComponent<ForestBackdrop>();
            backdrop->camera = camera;
            backdrop->sun = light;
        });
    }
    static glm::vec3 Px(const Image& img, int x, int yFromTop) {
        const std::uint8_t* p = img.at(x, yFromTop);
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }

    Camera* camera = nullptr;
    Light* light = nullptr;
    ForestBackdrop* backdrop = nullptr;
};

TEST_F(ForestBackdropRender, ViewOverTheFarWallShowsForestUnderASkyInTheChaptersLight) {
    // From above the clearing's middle, looking over the far wall towards the horizon.
    camera->transform().SetPosition({0.0f, 9.0f, 20.0f});
    camera->transform().SetEulerAngles({8.0f, 0.0f, 0.0f});
    backdrop->Surround(kWalls, 31);
    const ForestLook& look = ChapterLook(31);
    EXPECT_EQ(RenderSettings::Current().fogColor, look.haze);
    EXPECT_EQ(light->color, look.sun);
    EXPECT_EQ(glm::vec3(camera->backgroundColor), look.haze);
    const Image img = Frame();
    // Nothing of the clear colour shows anywhere.
    for (int y = 0; y < 180; y += 10)
        for (int x = 0; x < 320; x += 20) {
            const glm::vec3 p = Px(img, x, y);
            EXPECT_FALSE(p.r > 0.9f && p.b > 0.9f && p.g < 0.1f) << "clear colour at " << x << ", " << y;
        }
    // Above the tree line the sky between the haze and its top colour; below it the forest.
    const glm::vec3 sky = Px(img, 300, 3), forest = Px(img, 160, 120);
    const glm::vec3 lo = glm::min(look.haze, look.skyTop) - 0.05f, hi = glm::max(look.haze, look.skyTop) + 0.05f;
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(sky, lo)) && glm::all(glm::lessThanEqual(sky, hi)));
    EXPECT_GT(glm::length(forest - sky), 0.2f);
    EXPECT_GE(renderer->stats().meshDraws, 3);
}

// Once on the GPU the backdrop's meshes let go of their arrays and still draw the same; asked for
// again, each builds exactly the arrays it had.
TEST_F(ForestBackdropRender, MeshesLetGoOfTheirArraysOnceDrawnAndBuildTheSameOnesAgain) {
    camera->transform().SetPosition({0.0f, 9.0f, 20.0f});
    camera->transform().SetEulerAngles({8.0f, 0.0f, 0.0f});
    backdrop->Surround(kWalls, 31);
    std::vector<std::pair<std::shared_ptr<Mesh>, Mesh>> meshes;
    for (MeshRenderer* r : backdrop->gameObject().GetComponentsInChildren<MeshRenderer>())
        meshes.emplace_back(r->sharedMesh(), *r->sharedMesh());
    ASSERT_GE(meshes.size(), 5u);
    // A frame prepares for a bounded time only: on a busy machine the meshes out of view may
    // take a few frames to reach the GPU.
    Image first = Frame();
    for (int i = 0; i < 100 && renderer->Preparing(); ++i) first = Frame();
    ASSERT_FALSE(renderer->Preparing());
    const int draws = renderer->stats().meshDraws;
    for (const auto& [mesh, built] : meshes) EXPECT_FALSE(mesh->arraysInMemory());
    EXPECT_EQ(Frame().pixels, first.pixels);
    EXPECT_EQ(renderer->stats().meshDraws, draws);
    for (const auto& [mesh, built] : meshes) {
        EXPECT_EQ(mesh->vertices(), built.vertices());
        EXPECT_EQ(mesh->normals(), built.normals());
        EXPECT_EQ(mesh->colors(), built.colors());
        EXPECT_EQ(mesh->triangles(), built.triangles());
    }
}

TEST_F(ForestBackdropRender, SkyStaysOnTheCameraAndGrowsOnce) {
    camera->transform().SetPosition({5.0f, 30.0f, -60.0f});
    backdrop->Surround(kWalls, 1);
    const std::size_t children = backdrop->transform().children().size();
    backdrop->Surround(kWalls, 41);
    EXPECT_EQ(backdrop->transform().children().size(), children);
    EXPECT_EQ(RenderSettings::Current().fogColor, ChapterLook(1).haze);
    camera->transform().SetPosition({-40.0f, 12.0f, 80.0f});
    world->Step();
    Transform* sky = backdrop->transform().Find("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->position(), camera->transform().position());
}

}  // namespace
}  // namespace mt
