/*
 * Builds the low-poly forest and sky around a level and sets the scene's light and fog to suit its
 * chapter. Surround picks a look, applies it to the render settings, sun and camera, then hangs a
 * floor, three tree bands and a sky dome under this object. The mesh builders share a triangle
 * helper, which can bake sun and fog into vertex colours, and a distance function that governs
 * ground height, tree placement and haze. Trees and clouds come from seeded draws, so the order of
 * the draws is part of the result. Afterwards LateUpdate keeps the sky on the camera.
 */
#include "ambient/ForestBackdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>

#include "ambient/ColouredMesh.h"
#include "core/LevelChapters.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace mt {

namespace {

// One look per chapter, in the chapters' order: the year turns from spring on the home meadow to a
// misty dusk on the long way home.
const std::array<ForestLook, 8> kLooks{{
    {"spring morning", {0.40f, 0.62f, 0.86f}, {0.76f, 0.85f, 0.80f}, {1.0f, 1.0f, 0.98f}, {1.0f, 0.95f, 0.82f},
     1.05f, {0.42f, 0.42f, 0.36f}, {0.30f, 0.46f, 0.20f}, {0.32f, 0.48f, 0.34f}, {0.15f, 0.33f, 0.21f},
     {0.36f, 0.58f, 0.22f}, 30.0f, 95.0f},
    {"summer afternoon", {0.42f, 0.62f, 0.80f}, {0.78f, 0.80f, 0.58f}, {1.0f, 0.98f, 0.92f}, {1.0f, 0.90f, 0.70f},
     1.05f, {0.42f, 0.40f, 0.30f}, {0.32f, 0.44f, 0.18f}, {0.36f, 0.46f, 0.28f}, {0.16f, 0.32f, 0.19f},
     {0.40f, 0.54f, 0.18f}, 30.0f, 95.0f},
    {"swamp haze", {0.44f, 0.56f, 0.66f}, {0.70f, 0.76f, 0.66f}, {0.94f, 0.96f, 0.92f}, {0.96f, 0.94f, 0.80f},
     0.95f, {0.40f, 0.42f, 0.38f}, {0.27f, 0.38f, 0.20f}, {0.30f, 0.40f, 0.30f}, {0.13f, 0.28f, 0.20f},
     {0.32f, 0.46f, 0.24f}, 24.0f, 82.0f},
    {"high summer", {0.34f, 0.58f, 0.88f}, {0.80f, 0.84f, 0.74f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.96f, 0.84f},
     1.1f, {0.44f, 0.42f, 0.34f}, {0.38f, 0.48f, 0.18f}, {0.40f, 0.50f, 0.28f}, {0.15f, 0.34f, 0.19f},
     {0.44f, 0.60f, 0.20f}, 32.0f, 100.0f},
    {"late-summer evening", {0.36f, 0.46f, 0.72f}, {0.88f, 0.72f, 0.54f}, {1.0f, 0.88f, 0.78f}, {1.0f, 0.78f, 0.52f},
     1.0f, {0.44f, 0.36f, 0.30f}, {0.36f, 0.42f, 0.18f}, {0.42f, 0.40f, 0.30f}, {0.16f, 0.29f, 0.18f},
     {0.48f, 0.50f, 0.16f}, 28.0f, 90.0f},
    {"autumn", {0.46f, 0.58f, 0.74f}, {0.82f, 0.74f, 0.58f}, {1.0f, 0.97f, 0.92f}, {1.0f, 0.86f, 0.66f},
     1.0f, {0.42f, 0.36f, 0.28f}, {0.44f, 0.40f, 0.18f}, {0.46f, 0.40f, 0.26f}, {0.17f, 0.31f, 0.20f},
     {0.80f, 0.42f, 0.14f}, 28.0f, 90.0f},
    {"overcast late autumn", {0.50f, 0.54f, 0.60f}, {0.72f, 0.70f, 0.66f}, {0.88f, 0.88f, 0.88f}, {0.92f, 0.86f, 0.76f},
     0.9f, {0.42f, 0.40f, 0.38f}, {0.38f, 0.34f, 0.20f}, {0.40f, 0.36f, 0.28f}, {0.12f, 0.25f, 0.18f},
     {0.66f, 0.34f, 0.16f}, 24.0f, 84.0f},
    {"misty dusk", {0.30f, 0.36f, 0.60f}, {0.64f, 0.66f, 0.74f}, {0.86f, 0.84f, 0.90f}, {0.94f, 0.76f, 0.70f},
     0.92f, {0.36f, 0.36f, 0.42f}, {0.26f, 0.38f, 0.22f}, {0.30f, 0.38f, 0.36f}, {0.12f, 0.25f, 0.22f},
     {0.30f, 0.45f, 0.30f}, 24.0f, 80.0f},
}};

// Flat-shaded triangles with one colour each: the low-poly look of the level's own models.
struct MeshBuilder {
    // Parallel arrays: entry i of each describes the same corner. Triangles do not share corners,
    // which lets each face keep its own normal and colour.
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec4> c;
    // Borrowed, and needed only while triangles are being added. Null leaves the colours as given.
    const BackdropLight* light = nullptr;
    // Borrowed as well. When null, the baked fog uses the light's view distance alone.
    const ForestClearing* clearing = nullptr;
    // `outward` is any direction on the side the face should show to.
    void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 d, const glm::vec3& colour, const glm::vec3& outward) {
        glm::vec3 normal = glm::cross(b - a, d - a);
        // The winding has to agree with the outward side, so a face wound the other way has two
        // corners swapped and its normal negated. Callers can therefore list the corners in either
        // order.
        if (glm::dot(normal, outward) < 0.0f) {
            std::swap(b, d);
            normal = -normal;
        }
        // The cross product's length is twice the triangle's area. A face with almost no area has
        // no usable normal, and a length of zero would turn it into NaN.
        const float len = glm::length(normal);
        if (len < 1e-8f) return;
        normal /= len;
        const glm::vec3 shade = light ? Bake(colour, normal, (a + b + d) / 3.0f) : colour;
        for (const glm::vec3& p : {a, b, d}) {
            v.push_back(p);
            n.push_back(normal);
            c.emplace_back(shade, 1.0f);
        }
    }
    // What the lit, fogged surface shader would make of the face, seen from the playing view.
    glm::vec3 Bake(const glm::vec3& colour, const glm::vec3& normal, const glm::vec3& centre) const;
    std::shared_ptr<Mesh> Finish() {
        // Corners were stored three to a face, so the indices simply count up. They are sized
        // before the vectors are moved out; after that the builder is spent.
        std::vector<std::uint32_t> tris(v.size());
        for (std::size_t i = 0; i < tris.size(); ++i) tris[i] = std::uint32_t(i);
        return ColouredMesh(std::move(v), std::move(n), std::move(c), std::move(tris));
    }
};

// After the level's opaque objects (queue 0).
constexpr int kBackdropQueue = 10;

using Rng = std::mt19937;
// Draws from the generator passed in, so adding, dropping or reordering a call shifts the values
// that later calls get from the same seed.
float Uniform(Rng& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// A point on a level circle at the centre's height: angle 0 lies towards +x, a quarter turn
// towards +z.
glm::vec3 Ring(const glm::vec3& centre, float radius, float angle) {
    return centre + glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
}

// A cone's sides from a ring of `segments` points up to its tip.
void Cone(MeshBuilder& m, glm::vec3 base, float radius, float height, int segments, float turn,
          const glm::vec3& colour) {
    const glm::vec3 tip = base + glm::vec3(0.0f, height, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = turn + 6.2831853f * float(i) / float(segments);
        const float a1 = turn + 6.2831853f * float(i + 1) / float(segments);
        const glm::vec3 p0 = Ring(base, radius, a0), p1 = Ring(base, radius, a1);
        // The outward hint runs from the axis to the middle of the base edge, tilted slightly up
        // as the slope is. The underside of the cone stays open.
        m.Tri(p0, p1, tip, colour, (p0 + p1) * 0.5f - base + glm::vec3(0.0f, radius * 0.2f, 0.0f));
    }
}

// Four upright sides of two triangles each, without caps. Both near tree shapes start their crown
// below the trunk's top, which hides the open end.
void Trunk(MeshBuilder& m, const glm::vec3& base, float radius, float height, float turn) {
    const glm::vec3 bark{0.34f, 0.24f, 0.15f};
    for (int i = 0; i < 4; ++i) {
        const float a0 = turn + 1.5707963f * float(i), a1 = a0 + 1.5707963f;
        const glm::vec3 p0 = Ring(base, radius, a0), p1 = Ring(base, radius, a1);
        const glm::vec3 up{0.0f, height, 0.0f};
        const glm::vec3 out = (p0 + p1) * 0.5f - base;
        m.Tri(p0, p1, p1 + up, bark, out);
        m.Tri(p0, p1 + up, p0 + up, bark, out);
    }
}

// The near form overlaps two cones, from 0.15 to 0.75 and from 0.45 to 1.0 of the height, so the
// tip lands at h. It takes 20 triangles against 5 for the far form.
void Fir(MeshBuilder& m, const glm::vec3& base, float h, const glm::vec3& colour, Rng& rng, bool far) {
    const float turn = Uniform(rng, 0.0f, 6.28f);
    const float r = h * Uniform(rng, 0.26f, 0.34f);
    // Far off, behind the near trees, the trunk never shows and one cone reads as a fir.
    if (far) {
        Cone(m, base + glm::vec3(0.0f, h * 0.1f, 0.0f), r, h * 0.9f, 5, turn, colour * 0.94f);
        return;
    }
    Trunk(m, base, h * 0.05f, h * 0.25f, turn);
    Cone(m, base + glm::vec3(0.0f, h * 0.15f, 0.0f), r, h * 0.6f, 6, turn, colour * 0.88f);
    // Turned by half a radian against the lower cone, so the edges of the two do not line up.
    Cone(m, base + glm::vec3(0.0f, h * 0.45f, 0.0f), r * 0.7f, h * 0.55f, 6, turn + 0.5f, colour);
}

// A round crown of three jittered six-sided rings between a bottom and a top point, on a trunk.
void Broadleaf(MeshBuilder& m, const glm::vec3& base, float h, const glm::vec3& colour, Rng& rng, bool far) {
    // The far form makes two random draws and the near one twenty, so changing a band's far flag
    // also changes the trees that follow from the same seed.
    const float turn = Uniform(rng, 0.0f, 6.28f);
    if (far) {
        // Five sides instead of six, two rings instead of three, a three-sided trunk.
        const glm::vec3 bark{0.34f, 0.24f, 0.15f};
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 p0 = Ring(base, h * 0.06f, turn + 2.0943951f * float(i));
            const glm::vec3 p1 = Ring(base, h * 0.06f, turn + 2.0943951f * float(i + 1));
            const glm::vec3 up{0.0f, h * 0.5f, 0.0f};
            m.Tri(p0, p1, p1 + up, bark, (p0 + p1) * 0.5f - base);
            m.Tri(p0, p1 + up, p0 + up, bark, (p0 + p1) * 0.5f - base);
        }
        const float r = h * Uniform(rng, 0.3f, 0.36f);
        const glm::vec3 low = base + glm::vec3(0.0f, h * 0.5f, 0.0f), high = base + glm::vec3(0.0f, h * 0.74f, 0.0f);
        const glm::vec3 top = base + glm::vec3(0.0f, h, 0.0f), bottom = base + glm::vec3(0.0f, h * 0.32f, 0.0f);
        for (int i = 0; i < 5; ++i) {
            const float a0 = turn + 1.2566371f * float(i), a1 = a0 + 1.2566371f;
            const glm::vec3 l0 = Ring(low, r, a0), l1 = Ring(low, r, a1);
            // The upper ring is turned by about half a side, so its points sit over the middle of
            // the lower edges and the rings join in a zigzag.
            const glm::vec3 h0 = Ring(high, r * 0.8f, a0 + 0.63f), h1 = Ring(high, r * 0.8f, a1 + 0.63f);
            // The hints for the underside and the cap point away from the opposite end of the
            // crown. The shade factors rise from 0.78 below to 1.06 on top, which gives the crown
            // depth even before light is baked in.
            m.Tri(l0, l1, bottom, colour * 0.78f, (l0 + l1) * 0.5f - top);
            m.Tri(l0, l1, h0, colour * 0.92f, (l0 + l1) * 0.5f - low);
            m.Tri(l1, h1, h0, colour * 0.96f, (h0 + h1) * 0.5f - low);
            m.Tri(h0, h1, top, colour * 1.06f, (h0 + h1) * 0.5f - bottom);
        }
        return;
    }
    Trunk(m, base, h * 0.06f, h * 0.45f, turn);
    const glm::vec3 centre = base + glm::vec3(0.0f, h * 0.6f, 0.0f);
    const float r = h * Uniform(rng, 0.28f, 0.34f);
    // Offsets from a centre at 0.6 h put the rings at 0.48, 0.66 and 0.84 h, the middle one
    // widest. The crown's end points lie at 0.38 and 1.0 h, so it encloses the trunk's top at 0.45
    // h.
    const std::array<float, 3> heights{-0.12f, 0.06f, 0.24f};
    const std::array<float, 3> widths{0.8f, 1.0f, 0.7f};
    std::array<std::array<glm::vec3, 6>, 3> rings;
    // A ring is turned 30 degrees further than the one below, and each point gets its own radius
    // factor. The points are stored before any face is made because neighbouring faces must use
    // the very same corners, or the crown would show cracks.
    for (std::size_t k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i)
            rings[k][i] = Ring(centre + glm::vec3(0.0f, heights[k] * h, 0.0f), r * widths[k] * Uniform(rng, 0.85f, 1.1f),
                               turn + 1.0471976f * (float(i) + 0.5f * float(k)));
    const glm::vec3 top = centre + glm::vec3(0.0f, h * 0.4f, 0.0f);
    const glm::vec3 bottom = centre - glm::vec3(0.0f, h * 0.22f, 0.0f);
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        m.Tri(rings[0][i], rings[0][j], bottom, colour * 0.78f, (rings[0][i] + rings[0][j]) * 0.5f - top);
        // Upper point i sits roughly between lower points i and j, so two triangles per step close
        // the strip between the rings.
        for (std::size_t k = 0; k < 2; ++k) {
            const glm::vec3 out = (rings[k][i] + rings[k + 1][j]) * 0.5f - centre;
            const glm::vec3 shade = colour * (0.9f + 0.08f * float(k));
            m.Tri(rings[k][i], rings[k][j], rings[k + 1][i], shade, out);
            m.Tri(rings[k][j], rings[k + 1][j], rings[k + 1][i], shade, out);
        }
        m.Tri(rings[2][i], rings[2][j], top, colour * 1.06f, (rings[2][i] + rings[2][j]) * 0.5f - bottom);
    }
}

// How far a point lies out from the clearing's edge (0 inside), and on which side.
struct Outside {
    float distance;
    int side;   // 0 left (-x), 1 right (+x), 2 back (-z), 3 front (+z)
};
Outside OutFrom(const ForestClearing& c, float x, float z) {
    // The back has a margin of its own, so the clearing need not be centred on the walls.
    const glm::vec3 lo = c.walls.min() - glm::vec3(c.clearing, 0.0f, c.backClearing);
    const glm::vec3 hi = c.walls.max() + glm::vec3(c.clearing, 0.0f, c.clearing);
    const float dx = std::max({lo.x - x, x - hi.x, 0.0f});
    const float dz = std::max({lo.z - z, z - hi.z, 0.0f});
    // The axis with the larger overshoot decides, x on a tie: 3 past the right edge and 4 past the
    // front gives distance 5 and side 3. Inside the clearing the side comes out as 1 and means
    // nothing, so test the distance first.
    int side = dx >= dz ? (x < lo.x ? 0 : 1) : (z < lo.z ? 2 : 3);
    return {std::sqrt(dx * dx + dz * dz), side};
}

// Clamped because a tint above 1 could push a channel out of the colour range.
glm::vec3 Shade(const glm::vec3& colour, float k) { return glm::clamp(colour * k, glm::vec3(0.0f), glm::vec3(1.0f)); }

// Needs a light; Tri calls it only when one is set.
glm::vec3 MeshBuilder::Bake(const glm::vec3& colour, const glm::vec3& normal, const glm::vec3& centre) const {
    // A face turned away from the sun gets the ambient part alone, not negative light.
    const float diffuse = std::max(glm::dot(normal, light->towardsSun), 0.0f);
    const glm::vec3 rgb = colour * (light->ambient + light->sun * diffuse);
    // The viewer's distance is approximated by how far the face lies outside the clearing plus a
    // fixed amount, so the baked haze does not depend on where the camera is.
    const float d = (clearing ? OutFrom(*clearing, centre.x, centre.z).distance : 0.0f) + light->viewDistance;
    // 1 up to fogStart, 0 from fogEnd on. With 30 and 95, a face at 62.5 gives 32.5 / 65 = 0.5,
    // half colour and half haze. The floor under the divisor covers equal distances.
    const float f = glm::clamp((light->fogEnd - d) / std::max(light->fogEnd - light->fogStart, 0.001f), 0.0f, 1.0f);
    return glm::mix(light->haze, rgb, f);
}

}  // namespace

const ForestLook& ChapterLook(int level) {
    // Chapters count from 1, the table from 0. A chapter below 1 takes the first look and one past
    // the table's end the last, so the index stays in range.
    return kLooks[std::size_t(std::clamp(LevelChapter(level), 1, int(kLooks.size())) - 1)];
}

// Points on the edge count as open, and height plays no part.
bool ForestClearing::Open(const glm::vec3& p) const { return OutFrom(*this, p.x, p.z).distance <= 0.0f; }

float BackdropGround(const ForestClearing& c, float x, float z) {
    const float d = OutFrom(c, x, z).distance;
    if (d <= 0.0f) return -0.05f;
    // Flat up to 16 units outside the clearing, then rising smoothly to full hills at 42. At 29
    // the blend is 0.5, so noise of 0.5 puts the ground at -0.05 + 0.5 * 9.5 = 4.7.
    const float t = glm::smoothstep(16.0f, 42.0f, d);
    return -0.05f + t * (3.0f + 13.0f * PerlinNoise(x * 0.035f + 17.0f, z * 0.035f + 5.0f));
}

// Walks a square grid, shifts each point at random and plants a tree where its distance from the
// clearing fits the band. Equal arguments must give equal meshes, because the rebuild callbacks
// rely on it.
std::vector<std::shared_ptr<Mesh>> BuildTreeBand(const ForestClearing& c, const TreeBand& band,
                                                 const ForestLook& look, std::uint32_t seed,
                                                 const BackdropLight* light) {
    Rng rng(seed);
    // Indexed by the side number from OutFrom. Separate meshes keep their bounds on one side of
    // the clearing instead of enclosing it.
    std::array<MeshBuilder, 4> sides;
    for (MeshBuilder& m : sides) {
        m.light = light;
        m.clearing = &c;
    }
    // More than enough, since both margins are added on each side; the distance test below drops
    // points too far out.
    const float reach = band.to + c.backClearing + c.clearing;
    const glm::vec3 lo = c.walls.min() - glm::vec3(reach, 0.0f, reach);
    const glm::vec3 hi = c.walls.max() + glm::vec3(reach, 0.0f, reach);
    for (float z = lo.z; z <= hi.z; z += band.spacing) {
        for (float x = lo.x; x <= hi.x; x += band.spacing) {
            // At most 0.45 of the spacing either way, so neighbours in a row stay at least a tenth
            // of it apart: 0.28 at a spacing of 2.8.
            const float px = x + Uniform(rng, -0.45f, 0.45f) * band.spacing;
            const float pz = z + Uniform(rng, -0.45f, 0.45f) * band.spacing;
            const float h = Uniform(rng, band.minHeight, band.maxHeight);
            const bool fir = Uniform(rng, 0.0f, 1.0f) < 0.55f;
            const float tint = Uniform(rng, 0.82f, 1.12f);
            // The near limit grows with the tree: in a band from 0, a tree 4 high must stand 1.4
            // out. The far limit is exclusive, so bands that meet do not both claim a point on it.
            const Outside out = OutFrom(c, px, pz);
            // The first row stands a tree's crown away from the clearing, so none leans into it.
            if (out.distance < band.from + h * 0.35f || out.distance >= band.to) continue;
            // Sunk a little, so that the foot does not hover where the ground slopes.
            const glm::vec3 base{px, BackdropGround(c, px, pz) - 0.1f, pz};
            if (fir)
                Fir(sides[std::size_t(out.side)], base, h, Shade(look.firs, tint), rng, band.far);
            else
                Broadleaf(sides[std::size_t(out.side)], base, h, Shade(look.leaves, tint), rng, band.far);
        }
    }
    // Sides without trees are left out, so a position in this list is not a side number.
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (MeshBuilder& m : sides)
        if (!m.v.empty()) meshes.push_back(m.Finish());
    // A callback may run after the caller's light is gone, as it is a local in Surround, so it
    // holds a copy and lends out its address only during the rebuild.
    const std::optional<BackdropLight> lit = light ? std::optional(*light) : std::nullopt;
    // A callback builds the whole band again and keeps just its own mesh. Index k still fits
    // because the same inputs fill the same sides.
    for (std::size_t k = 0; k < meshes.size(); ++k)
        meshes[k]->SetRebuild([c, band, look, seed, lit, k] {
            return BuildTreeBand(c, band, look, seed, lit ? &*lit : nullptr)[k];
        });
    return meshes;
}

std::shared_ptr<Mesh> BuildForestFloor(const ForestClearing& c, const ForestLook& look, float reach,
                                       const BackdropLight* light) {
    MeshBuilder m;
    m.light = light;
    m.clearing = &c;
    const float cell = 5.0f;
    const glm::vec3 lo = c.walls.min() - glm::vec3(reach, 0.0f, reach);
    const glm::vec3 hi = c.walls.max() + glm::vec3(reach, 0.0f, reach);
    // One cell smaller than the walls on each side. A cell is skipped by its centre, so its edges
    // still lie 2.5 units inside the walls and no gap opens there.
    const Bounds inside(c.walls.center, c.walls.size() - glm::vec3(2.0f * cell, 0.0f, 2.0f * cell));
    // Height depends on x and z alone, so adjoining cells agree on their shared corners and the
    // floor stays closed.
    auto at = [&c](float x, float z) { return glm::vec3(x, BackdropGround(c, x, z), z); };
    auto colour = [&c, &look](float x, float z) {
        const float d = OutFrom(c, x, z).distance;
        // Floor colour up to 8 units out, hill colour from 40 on. The noise then varies the
        // brightness: 0.5 gives a factor of 0.86 + 0.14 = 1.0.
        const glm::vec3 base = glm::mix(look.floor, look.hills, glm::smoothstep(8.0f, 40.0f, d));
        return Shade(base, 0.86f + 0.28f * PerlinNoise(x * 0.21f + 3.0f, z * 0.21f + 9.0f));
    };
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    for (float z = lo.z; z < hi.z; z += cell) {
        for (float x = lo.x; x < hi.x; x += cell) {
            // Under the level's own ground nothing shows.
            if (inside.Contains({x + cell * 0.5f, inside.center.y, z + cell * 0.5f})) continue;
            const glm::vec3 a = at(x, z), b = at(x + cell, z), d = at(x + cell, z + cell), e = at(x, z + cell);
            // The colour is sampled near the triangle's own centre, so the two halves of a cell
            // can differ.
            m.Tri(a, b, d, colour(x + cell * 0.66f, z + cell * 0.33f), up);
            m.Tri(a, d, e, colour(x + cell * 0.33f, z + cell * 0.66f), up);
        }
    }
    std::shared_ptr<Mesh> mesh = m.Finish();
    const std::optional<BackdropLight> lit = light ? std::optional(*light) : std::nullopt;
    // Captures copies for the same reason as the tree bands.
    mesh->SetRebuild([c, look, reach, lit] { return BuildForestFloor(c, look, reach, lit ? &*lit : nullptr); });
    return mesh;
}

std::shared_ptr<Mesh> BuildSkyDome(const ForestLook& look, float radius, std::uint32_t seed) {
    // No light is set, so Tri keeps the sky's colours as given, without sun or fog.
    MeshBuilder m;
    const int segments = 24;
    // From below the horizon (so no gap shows under far hills) to the top.
    const std::array<float, 8> elevations{-30.0f, -2.0f, 4.0f, 12.0f, 24.0f, 40.0f, 62.0f, 90.0f};
    auto point = [radius](float elevation, float azimuth) {
        const float e = glm::radians(elevation), a = glm::radians(azimuth);
        return radius * glm::vec3(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
    };
    auto sky = [&look](float elevation) {
        // The exponent below 1 brings the top colour in quickly above the horizon: the band from
        // 12 to 24 degrees, taken at 18, is already about 0.41 of the way. Below the horizon the
        // clamp leaves pure haze.
        return glm::mix(look.haze, look.skyTop, std::pow(glm::clamp(elevation / 90.0f, 0.0f, 1.0f), 0.55f));
    };
    for (std::size_t r = 0; r + 1 < elevations.size(); ++r) {
        const float e0 = elevations[r], e1 = elevations[r + 1];
        const glm::vec3 colour = sky((e0 + e1) * 0.5f);
        for (int i = 0; i < segments; ++i) {
            const float a0 = 360.0f * float(i) / segments, a1 = 360.0f * float(i + 1) / segments;
            const glm::vec3 p00 = point(e0, a0), p01 = point(e0, a1), p10 = point(e1, a0), p11 = point(e1, a1);
            const glm::vec3 in = -(p00 + p11) * 0.5f;   // seen from inside
            m.Tri(p00, p01, p11, colour, in);
            // In the last band both upper points meet at the zenith, so the second triangle would
            // be an empty sliver.
            if (e1 < 90.0f) m.Tri(p00, p11, p10, colour, in);
        }
    }
    // Clouds: a few flat heaps of puffs low over the tree line.
    Rng rng(seed);
    for (int cloud = 0; cloud < 11; ++cloud) {
        const float azimuth = Uniform(rng, 0.0f, 360.0f);
        const float elevation = Uniform(rng, 7.0f, 26.0f);
        // Truncated to a whole number, which gives three to five puffs.
        const int puffs = int(Uniform(rng, 3.0f, 6.0f));
        const float size = radius * Uniform(rng, 0.035f, 0.06f);
        for (int p = 0; p < puffs; ++p) {
            // Puffs of a cloud stand 2.6 degrees apart. The factor 0.9 brings them inside the
            // dome, where its wall cannot cover them.
            const glm::vec3 centre = point(elevation + Uniform(rng, -1.0f, 1.5f), azimuth + float(p) * 2.6f) * 0.9f;
            const float pr = size * Uniform(rng, 0.7f, 1.2f);
            // Elevation stays between 6 and 27.5 degrees here, so the centre is not parallel to
            // the up axis and the cross product has a length to normalize.
            const glm::vec3 side = glm::normalize(glm::cross(centre, glm::vec3(0.0f, 1.0f, 0.0f)));
            const glm::vec3 up{0.0f, 1.0f, 0.0f};
            const glm::vec3 toward = -glm::normalize(centre);
            // A flattened half dome facing the camera.
            const int n = 8;
            for (int i = 0; i < n; ++i) {
                const float a0 = 3.1415927f * float(i) / n, a1 = 3.1415927f * float(i + 1) / n;
                // The outline runs over a half circle from one side to the other, its height cut
                // to 0.55 of the radius.
                const glm::vec3 q0 = centre + pr * (std::cos(a0) * side + 0.55f * std::sin(a0) * up);
                const glm::vec3 q1 = centre + pr * (std::cos(a1) * side + 0.55f * std::sin(a1) * up);
                // The hub is pulled towards the viewer, so the fan of triangles bulges instead of
                // lying flat.
                const glm::vec3 mid = centre + toward * pr * 0.6f + up * pr * 0.15f;
                // About 0.92 at the sides of the puff and almost 1.0 at its top, where it is
                // closest to the plain cloud colour.
                const float light = 0.9f + 0.1f * std::sin((a0 + a1) * 0.5f);
                m.Tri(q0, q1, mid, glm::mix(look.haze, look.clouds, light), toward);
                m.Tri(centre + pr * side, centre - pr * side, mid, glm::mix(look.haze, look.clouds, 0.8f), toward);
            }
        }
    }
    std::shared_ptr<Mesh> mesh = m.Finish();
    mesh->SetRebuild([look, radius, seed] { return BuildSkyDome(look, radius, seed); });
    return mesh;
}

void ForestBackdrop::Surround(const Bounds& walls, int level) {
    // Keeps a repeated call from adding a second set of objects.
    if (built()) return;
    const ForestLook& look = ChapterLook(level);
    RenderSettings::Current().ambientLight = look.ambient;
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = look.haze;
    RenderSettings::Current().fogStartDistance = look.fogStart;
    RenderSettings::Current().fogEndDistance = look.fogEnd;
    if (sun) {
        sun->color = look.sun;
        sun->intensity = look.sunIntensity;
    }
    // The same haze as the fog, so whatever the meshes leave uncovered blends with the distance.
    if (camera) camera->backgroundColor = glm::vec4(look.haze, 1.0f);

    ForestClearing c{walls, clearing, backClearing};
    BackdropLight light;
    // The sun's direction points away from it, hence the minus. Without a sun object the baked
    // light falls straight down.
    light.towardsSun = sun ? -sun->direction() : glm::vec3(0.0f, 1.0f, 0.0f);
    light.sun = look.sun * look.sunIntensity;
    light.ambient = look.ambient;
    light.haze = look.haze;
    light.fogStart = look.fogStart;
    light.fogEnd = look.fogEnd;
    // Drawn after the level's own opaque objects, the sky last of all: what the level and the
    // trees already cover fails the depth test and is never filled, not even in the depth pass.
    auto add = [this](const char* name, std::shared_ptr<Mesh> mesh, int queue) -> Transform& {
        GameObject& o = GameObject::Create(name, &transform());
        auto material = Material::Create(glm::vec4(1.0f));
        // Floor and trees carry their light in the vertex colours, so lighting them again would
        // apply it twice.
        material->lit = false;
        material->renderQueue = queue;
        MeshRenderer& r = o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
        // Out of the shadow map: it covers the clearing only, and the trees outside would cost a pass.
        r.castShadows = false;
        return o.transform();
    };
    add("ForestFloor", BuildForestFloor(c, look, floorReach, &light), kBackdropQueue);
    // Smaller trees first, so those beside the camera at the walls do not fill the view.
    // Spaced so the three bands together cost about as many triangles as the level itself.
    const std::array<TreeBand, 3> bands{{{0.0f, 5.0f, 2.8f, 2.5f, 4.5f, false},
                                         {5.0f, 16.0f, 3.4f, 4.5f, 7.5f, false},
                                         {16.0f, 40.0f, 5.6f, 6.5f, 11.0f, true}}};
    // Each band gets its own seed, so the bands do not repeat one another's random sequence.
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (std::shared_ptr<Mesh>& mesh : BuildTreeBand(c, bands[b], look, seed + std::uint32_t(b), &light))
            add(b < 2 ? "ForestNear" : "ForestFar", std::move(mesh), kBackdropQueue);
    // Keeps the transform, because LateUpdate has to move it. One queue step later than floor and
    // trees, so they are drawn first.
    sky_ = &add("Sky", BuildSkyDome(look, skyRadius, seed), kBackdropQueue + 1);
    // Centres the sky at once instead of leaving it at its initial place until the next regular
    // call.
    LateUpdate();
}

// The dome travels with the camera, so its wall stays equally far away and cannot be reached.
// Without a sky or camera nothing happens.
void ForestBackdrop::LateUpdate() {
    if (sky_ && camera) sky_->SetPosition(camera->transform().position());
}

}  // namespace mt
