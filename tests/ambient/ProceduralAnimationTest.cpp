/*
 * Builds small scenes in a headless world, steps simulated time and compares what the animation
 * components did to vertices, rotation or opacity with bounds worked out from their settings. Each
 * test fills its scene in the callback given to Open and keeps pointers to the components, which
 * it reads once Open has returned. Step lengths are picked to land just before or just after a
 * moment of change, so altering an interval or a frame rate means working out the step times and
 * tolerances again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "ambient/JellyAnimation.h"
#include "ambient/ObjectFadeIn.h"
#include "ambient/ObjectFadeOut.h"
#include "ambient/PerlinNoiseAnimation.h"
#include "ambient/SwayAnimation.h"
#include "kit/HeadlessWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"

namespace mt {
namespace {

// An object showing `vertices` (one triangle per three) through its own renderer.
GameObject& MeshObject(Scene& scene, const std::vector<glm::vec3>& vertices) {
    // Each call makes its own mesh and material, so two shapes in one scene start with nothing in
    // common.
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(vertices);
    std::vector<std::uint32_t> tris;
    // The bound i + 2 keeps the last triple inside the array: six vertices give triangles at 0 and
    // 3, while one or two left over, or an empty list, give none. Corners are not merged, so equal
    // positions stay separate vertices, which the seam cases rely on.
    for (std::uint32_t i = 0; i + 2 < vertices.size(); i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
    mesh->SetTriangles(tris);
    GameObject& o = scene.CreateObject("Shape");
    o.AddComponent<MeshRenderer>(mesh, Material::Create(glm::vec4(1.0f), BlendMode::AlphaBlend));
    return o;
}

// One row of the table below: the three switches given to the component, the vertices, and in
// `moves` the expected outcome at the same index, so both vectors need equal length.
struct JellyCase {
    const char* name;
    bool topStable, sharedStable, sharedMulti;
    std::vector<glm::vec3> vertices;
    std::vector<bool> moves;   // per vertex
};

// Runs the component afresh for each row and compares it vertex by vertex with the mesh as
// modelled.
TEST(JellyAnimation, MovesOnlyTheVerticesThatAreNotHeldInXAndYWithinRange) {
    // Repeating this exact position is what makes a vertex shared. Two copies are held by
    // sharedStable alone and freed when sharedMulti is added; with three copies, at indices 0, 3
    // and 5 of the last row, they are held even then.
    const glm::vec3 seam(1, 1, 0);
    const std::vector<JellyCase> cases = {
        {"all free", false, false, false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}}, {true, true, true}},
        {"top held", true, false, false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}}, {true, true, false}},
        {"seam held", false, true, false, {seam, {2, 0, 0}, {0, 2, 0}, seam, {3, 0, 0}, {0, 3, 0}},
         {false, true, true, false, true, true}},
        {"seam of two moves with multi", false, true, true, {seam, {2, 0, 0}, {0, 2, 0}, seam, {3, 0, 0}, {0, 3, 0}},
         {true, true, true, true, true, true}},
        {"three at a point held with multi", false, true, true,
         {seam, {2, 0, 0}, {0, 2, 0}, seam, {3, 0, 0}, seam}, {false, true, true, false, true, false}},
    };
    for (const JellyCase& c : cases) {
        kit::HeadlessWorld world;
        JellyAnimation* jelly = nullptr;
        MeshRenderer* renderer = nullptr;
        world.Open("Jelly", [&](Scene& scene) {
            GameObject& o = MeshObject(scene, c.vertices);
            jelly = &o.AddComponent<JellyAnimation>();
            jelly->interval = 0.5f;
            jelly->changeRange = 0.2f;
            jelly->topStable = c.topStable;
            jelly->sharedStable = c.sharedStable;
            jelly->sharedMulti = c.sharedMulti;
            renderer = o.GetComponent<MeshRenderer>();
        });
        // 0.45 s of a 0.5 s phase is 90 % of the way out. Stepping on to about 1 s would bring the
        // vertices back near their start, and moving ones would look held.
        world.StepSeconds(0.45f);   // most of the way out
        const auto& shown = renderer->mesh().vertices();
        ASSERT_EQ(shown.size(), c.vertices.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].z, c.vertices[i].z) << c.name << " vertex " << i;
            float offset = glm::distance(shown[i], c.vertices[i]);
            EXPECT_LE(offset, 0.2f + 1e-4f) << c.name << " vertex " << i;
            // The small threshold separates real movement from rounding. Comparing both ways
            // catches a held vertex that moves as well as a free one that stays put.
            EXPECT_EQ(offset > 1e-5f, bool(c.moves[i])) << c.name << " vertex " << i;
        }
    }
}

TEST(JellyAnimation, AlternatesOutAndBackOnePhasePerInterval) {
    kit::HeadlessWorld world;
    MeshRenderer* renderer = nullptr;
    const std::vector<glm::vec3> start = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    world.Open("Jelly", [&](Scene& scene) {
        GameObject& o = MeshObject(scene, start);
        auto& jelly = o.AddComponent<JellyAnimation>();
        jelly.interval = 0.5f;
        jelly.changeRange = 0.3f;
        renderer = o.GetComponent<MeshRenderer>();
    });
    // The second phase runs from 0.5 s to 1.0 s, so at 0.98 s 96 % of it has passed. The bound is
    // a tenth of changeRange, 0.03, which a vertex still far out would exceed.
    world.StepSeconds(0.98f);   // near the end of the way back
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_LT(glm::distance(renderer->mesh().vertices()[i], start[i]), 0.3f * 0.1f) << i;
}

// Follows the swing frame by frame and uses changes of `backwards` to tell where one swing ends
// and the next begins.
TEST(SwayAnimation, SwingsByTheFixedAngleAndBackUntilTheSignFlips) {
    kit::HeadlessWorld world;   // 1/60 s frames: 0.75 degrees per frame
    SwayAnimation* sway = nullptr;
    const glm::vec3 pivot(0, -2, 0);
    world.Open("Sway", [&](Scene& scene) {
        GameObject& o = scene.CreateObject("Flower");
        sway = &o.AddComponent<SwayAnimation>();
        sway->pivot = pivot;
        // Equal limits leave one possible angle, so the peak can be checked against a fixed 10
        // degrees.
        sway->minRotationDegrees = sway->maxRotationDegrees = 10.0f;
    });
    const float perFrame = 45.0f / 60.0f;
    float peak = 0.0f;
    int outward = 0, returns = 0;
    bool wasBackwards = sway->backwards;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        world.Step();
        // Taken before the check for a turn, so the frame that ends a swing still counts towards
        // its peak. The absolute value lets swings to either side share one bound.
        peak = std::max(peak, std::fabs(sway->totalRotation));
        // The object starts at the origin, 2 above the pivot, and a pure rotation about the pivot
        // must keep that distance.
        EXPECT_NEAR(glm::distance(sway->transform().position(), pivot), 2.0f, 1e-3f);
        if (sway->backwards != wasBackwards) {
            if (sway->backwards) {
                ++outward;   // an outward swing just ended
                EXPECT_GE(peak, 10.0f);
                // A swing may pass its angle by one frame's turn at most: at 0.75 degrees a frame,
                // 13 frames give 9.75 and the 14th gives 10.5, under the limit of 10.75.
                EXPECT_LE(peak, 10.0f + perFrame + 1e-3f);
            } else {
                ++returns;   // the return swing crossed zero
                EXPECT_EQ(sway->totalRotation, 0.0f);   // reset for the next swing
            }
            // Cleared at each turn, or the peak of an earlier swing would hide one that falls
            // short.
            peak = 0.0f;
            wasBackwards = sway->backwards;
        }
    }
    // The checks inside the loop run at turns, so without these counts a component that never
    // turned would pass. About 14 frames each way gives some 17 round trips in 480 frames, well
    // above five.
    EXPECT_GE(outward, 5);
    EXPECT_GE(returns, 5);
}

TEST(PerlinNoiseAnimation, HeightsStayWithinHalfThePowerAndChangeEveryInterval) {
    kit::HeadlessWorld world;
    MeshRenderer* renderer = nullptr;
    world.Open("Water", [&](Scene& scene) {
        GameObject& o = scene.CreateObject("Surface");
        renderer = &o.AddComponent<MeshRenderer>(Mesh::Plane(glm::vec2(8.0f), 8), Material::Create(glm::vec4(1)));
        auto& noise = o.AddComponent<PerlinNoiseAnimation>();
        noise.interval = 1.0f;
        noise.power = 3.0f;
        noise.scale = 0.4f;
    });
    // A second, untouched plane of the same size and division, as the renderer's own has its
    // heights changed.
    const auto flat = Mesh::Plane(glm::vec2(8.0f), 8)->vertices();
    // Returns a copy, so `first` keeps its values when the mesh changes later.
    auto heights = [&] {
        std::vector<float> ys;
        for (const glm::vec3& v : renderer->mesh().vertices()) ys.push_back(v.y);
        return ys;
    };
    // Read before any step, so the noise must already have shaped the surface when Open returns.
    std::vector<float> first = heights();
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(renderer->mesh().vertices()[i].x, flat[i].x);
        EXPECT_EQ(renderer->mesh().vertices()[i].z, flat[i].z);
        lo = std::min(lo, first[i]);
        hi = std::max(hi, first[i]);
    }
    // A power of 3 allows 1.5 to either side of zero.
    EXPECT_GE(lo, -1.5f);
    EXPECT_LE(hi, 1.5f);
    EXPECT_GT(hi - lo, 0.05f);   // a shape, not a flat sheet
    world.StepSeconds(0.5f);
    EXPECT_EQ(heights(), first);   // no blending between shapes
    // 1.1 s in total, just past the 1 s interval, where the step before stopped halfway through
    // it.
    world.StepSeconds(0.6f);
    EXPECT_NE(heights(), first);
}

TEST(ObjectFade, FadeInWaitsForTheThirdSecondAndTakesTwoSecondsAtHalfAStep) {
    kit::HeadlessWorld world;
    ObjectFadeIn* fade = nullptr;
    MeshRenderer* child = nullptr;
    world.Open("Fade", [&](Scene& scene) {
        GameObject& o = MeshObject(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        GameObject& c = MeshObject(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        c.transform().SetParent(&o.transform());
        child = c.GetComponent<MeshRenderer>();
        fade = &o.AddComponent<ObjectFadeIn>();
    });
    // The fade sits on the parent, so reading the child shows that it reaches renderers further
    // down.
    EXPECT_EQ(child->material().color.a, 0.0f);
    fade->FadeIn();
    world.StepSeconds(2.9f);
    EXPECT_EQ(child->material().color.a, 0.0f);
    world.StepSeconds(1.1f);   // t = 4: about one second of fading
    EXPECT_NEAR(child->material().color.a, 0.5f, 0.03f);
    world.StepSeconds(1.1f);   // t = 5.1
    EXPECT_GE(child->material().color.a, 0.99f);
    const double stopped = fade->opacity;
    world.StepSeconds(1.0f);
    EXPECT_EQ(fade->opacity, stopped);
    // The last step may carry opacity past 1 by one frame's share, 0.5 / 60 or about 0.0083, and
    // it then stays there.
    EXPECT_LE(stopped, 1.0 + 0.5 / 60.0 + 1e-9);
}

TEST(ObjectFade, FadeOutDrivesAlphaPropertyOrColourDownToZero) {
    // The same fade runs through two channels: the colour's alpha when hasColor is set, the
    // `_Alpha` property otherwise.
    for (bool hasColor : {false, true}) {
        kit::HeadlessWorld world;
        ObjectFadeOut* fade = nullptr;
        MeshRenderer* renderer = nullptr;
        world.Open("Fade", [&](Scene& scene) {
            GameObject& o = MeshObject(scene, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            renderer = o.GetComponent<MeshRenderer>();
            renderer->material().color = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
            fade = &o.AddComponent<ObjectFadeOut>();
            fade->hasColor = hasColor;
        });
        auto alpha = [&] {
            Material& m = renderer->material();
            // The fallback of 1 reads as opaque while the property does not exist yet.
            return hasColor ? m.color.a : m.GetFloat("_Alpha", 1.0f);
        };
        // Longer than a whole fade, so one that started unasked would show here.
        world.StepSeconds(3.5f);
        EXPECT_EQ(alpha(), 1.0f) << "nothing asked yet";
        fade->FadeOut();
        world.StepSeconds(1.0f);
        EXPECT_NEAR(alpha(), 0.5f, 0.03f) << hasColor;
        // 2.2 s after the request, past the 2 s that a fade at 0.5 a second needs.
        world.StepSeconds(1.2f);
        EXPECT_LE(alpha(), 0.01f) << hasColor;
        EXPECT_GE(alpha(), -0.5f / 60.0f - 1e-6f) << hasColor;
        EXPECT_EQ(renderer->material().color.r, 0.2f);
        // The property may appear in the mode that uses it and must be absent in the other.
        EXPECT_EQ(renderer->material().HasProperty("_Alpha"), !hasColor);
    }
}

}  // namespace
}  // namespace mt
