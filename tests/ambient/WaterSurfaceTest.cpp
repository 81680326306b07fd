/*
 * Lets a tilted, scaled pond surface run for a moment and compares its vertices in world space
 * with the plane at rest, then with themselves a little later.
 */
#include <gtest/gtest.h>

#include "ambient/WaterSurface.h"
#include "kit/HeadlessWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace mt {
namespace {

// A pond modelled Z-up and stood up like the level's pieces: the waves must run along world up
// only, stay within their height and differ from place to place and moment to moment.
TEST(WaterSurface, WavesMoveTheSurfaceUpAndDownOnlyWithinTheirHeight) {
    kit::HeadlessWorld world;
    MeshRenderer* surface = nullptr;
    WaterSurface* waves = nullptr;
    world.Open("Pond", [&](Scene& scene) {
        GameObject& pond = scene.CreateObject("Pond");
        // Turned by 270 degrees about x, the mesh's own y axis lies level in the world, so waves
        // along local y would shift world x and z and fail below.
        pond.transform().SetEulerAngles({270.0f, 30.0f, 0.0f});
        // Doubles local offsets in the world, so a wave that ignored the scale could reach twice
        // its height.
        pond.transform().SetLocalScale(glm::vec3(2.0f));
        GameObject& s = GameObject::Create("Surface", &pond.transform());
        surface = &s.AddComponent<MeshRenderer>(Mesh::Plane(glm::vec2(4.0f), 8), Material::Create(glm::vec4(1.0f)));
        waves = &s.AddComponent<WaterSurface>();
    });
    // Taken from a fresh plane, because the surface's own mesh may already be displaced once Open
    // returns.
    const std::vector<glm::vec3> rest = Mesh::Plane(glm::vec2(4.0f), 8)->vertices();   // as modelled
    auto world_of = [&](const std::vector<glm::vec3>& v) {
        std::vector<glm::vec3> w;
        for (const glm::vec3& p : v) w.push_back(glm::vec3(surface->transform().localToWorldMatrix() * glm::vec4(p, 1.0f)));
        return w;
    };
    const std::vector<glm::vec3> before = world_of(rest);
    world.StepSeconds(0.7f);
    const std::vector<glm::vec3> a = world_of(surface->mesh().vertices());
    world.StepSeconds(0.4f);
    const std::vector<glm::vec3> b = world_of(surface->mesh().vertices());
    ASSERT_EQ(a.size(), before.size());
    float lowest = 1e9f, highest = -1e9f, change = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, before[i].x, 1e-4f);
        EXPECT_NEAR(a[i].z, before[i].z, 1e-4f);
        const float dy = a[i].y - before[i].y;
        EXPECT_LE(std::abs(dy), waves->height + 1e-4f);
        lowest = std::min(lowest, dy);
        highest = std::max(highest, dy);
        change = std::max(change, std::abs(b[i].y - a[i].y));
    }
    // A sheet rising as a whole would give every vertex the same offset and a spread of zero.
    EXPECT_GT(highest - lowest, waves->height * 0.5f) << "the surface moves as one";
    EXPECT_GT(change, waves->height * 0.2f) << "the waves stand still";
}

}  // namespace
}  // namespace mt

