#include <gtest/gtest.h>

#include <vector>

#include "ambient/WaterShore.h"
#include "platform/render/Mesh.h"

namespace mt {
namespace {

constexpr float kWater = 0.04f;

// A w x d rectangle of water at (x, z), as two up-facing triangles.
void Rect(std::vector<glm::vec3>& out, float x, float z, float w, float d) {
    const glm::vec3 a{x, kWater, z}, b{x + w, kWater, z}, c{x + w, kWater, z + d}, e{x, kWater, z + d};
    out.insert(out.end(), {a, c, b, a, e, c});
}

// The shore's colour where it covers the ground point (x, z), alpha 0 where it does not.
float AlphaAt(const Mesh& mesh, float x, float z) {
    const auto& v = mesh.vertices();
    const auto& c = mesh.colors();
    const auto& t = mesh.triangles();
    float best = 0.0f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec2 p{x, z}, a{v[t[i]].x, v[t[i]].z}, b{v[t[i + 1]].x, v[t[i + 1]].z}, d{v[t[i + 2]].x, v[t[i + 2]].z};
        const float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-8f) continue;
        const float u = ((b.x - p.x) * (d.y - p.y) - (d.x - p.x) * (b.y - p.y)) / area;
        const float w = ((d.x - p.x) * (a.y - p.y) - (a.x - p.x) * (d.y - p.y)) / area;
        const float s = 1.0f - u - w;
        if (u < -1e-4f || w < -1e-4f || s < -1e-4f) continue;
        best = std::max(best, u * c[t[i]].a + w * c[t[i + 1]].a + s * c[t[i + 2]].a);
    }
    return best;
}

TEST(WaterShore, RingsTheWaterOutsideItsEdgeButNotWhereTwoPiecesMeet) {
    // A river of two pieces meeting at x = 4, a pond of its own further off, and a piece laid
    // twice, one on the other, as overlapping river pieces lie where their edges meet.
    std::vector<glm::vec3> water;
    Rect(water, 0.0f, 0.0f, 4.0f, 2.0f);
    Rect(water, 4.0f, 0.0f, 4.0f, 2.0f);
    Rect(water, 20.0f, 0.0f, 3.0f, 3.0f);
    Rect(water, 40.0f, 0.0f, 4.0f, 2.0f);
    Rect(water, 40.0f, 0.0f, 4.0f, 2.0f);
    const ShoreLook look;
    const std::shared_ptr<Mesh> shore = BuildShore(water, look);
    ASSERT_NE(shore, nullptr);
    for (const glm::vec3& p : shore->vertices()) {
        EXPECT_LT(p.y, kWater) << "the band stands over the water";
        EXPECT_GT(p.y, kWater - 0.02f) << "the band sinks into the ground";
    }
    struct Probe {
        float x, z;
        bool banked;
        const char* where;
    };
    const float in = look.bankWidth * 0.5f, out = look.fadeWidth + 0.05f;
    for (const Probe& p : {Probe{2.0f, -in, true, "below the first piece"}, {6.0f, 2.0f + in, true, "above the second"},
                           {-in, 1.0f, true, "left of the river"},         {8.0f + in, 1.0f, true, "right of it"},
                           {8.0f + in * 0.7f, 2.0f + in * 0.7f, true, "off its corner"},
                           {20.0f - in, 1.5f, true, "left of the pond"},  {21.5f, 3.0f + in, true, "above the pond"},
                           {4.0f, 1.0f, false, "where the pieces meet"},  {2.0f, 1.0f, false, "mid-river"},
                           {2.0f, -out, false, "past the band"},          {14.0f, 1.0f, false, "between river and pond"},
                           {42.0f, -in, true, "below the piece laid twice"}, {44.0f + in, 1.0f, true, "right of it"},
                           {42.0f, 1.0f, false, "inside it"}})
        EXPECT_EQ(AlphaAt(*shore, p.x, p.z) > 0.05f, p.banked) << p.where;
    EXPECT_EQ(BuildShore({}, look), nullptr);
}

}  // namespace
}  // namespace mt
