#include "ambient/WaterShore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ambient/ColouredMesh.h"
#include "ambient/WaterSurface.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace mt {

namespace {

// Points of neighbouring surfaces meet to within a centimetre.
using Key = std::pair<std::int64_t, std::int64_t>;
Key KeyOf(const glm::vec3& p) { return {std::llround(p.x * 100.0), std::llround(p.z * 100.0)}; }

struct Outline {
    std::vector<glm::vec3> points;
    std::map<Key, std::uint32_t> index;
    std::uint32_t Add(const glm::vec3& p) {
        auto [it, added] = index.emplace(KeyOf(p), std::uint32_t(points.size()));
        if (added) points.push_back(p);
        return it->second;
    }
};

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

// The water's triangles seen from above, bucketed on a grid of one-metre cells.
class WaterCover {
public:
    explicit WaterCover(const std::vector<glm::vec3>& tris) : tris_(tris) {
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const glm::vec2 lo = glm::min(glm::min(Flat(tris[t]), Flat(tris[t + 1])), Flat(tris[t + 2]));
            const glm::vec2 hi = glm::max(glm::max(Flat(tris[t]), Flat(tris[t + 1])), Flat(tris[t + 2]));
            for (std::int64_t x = Cell(lo.x); x <= Cell(hi.x); ++x)
                for (std::int64_t z = Cell(lo.y); z <= Cell(hi.y); ++z) cells_[{x, z}].push_back(t);
        }
    }
    bool Covers(const glm::vec2& p) const {
        const auto it = cells_.find({Cell(p.x), Cell(p.y)});
        if (it == cells_.end()) return false;
        for (std::size_t t : it->second) {
            const glm::vec2 a = Flat(tris_[t]), b = Flat(tris_[t + 1]), c = Flat(tris_[t + 2]);
            const float d0 = Side(a, b, p), d1 = Side(b, c, p), d2 = Side(c, a, p);
            if ((d0 >= 0.0f && d1 >= 0.0f && d2 >= 0.0f) || (d0 <= 0.0f && d1 <= 0.0f && d2 <= 0.0f)) return true;
        }
        return false;
    }

private:
    static std::int64_t Cell(float v) { return std::int64_t(std::floor(v)); }
    static float Side(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
        return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    }
    const std::vector<glm::vec3>& tris_;
    std::map<Key, std::vector<std::size_t>> cells_;
};

}  // namespace

std::shared_ptr<Mesh> BuildShore(const std::vector<glm::vec3>& waterTriangles, const ShoreLook& look) {
    // The water's outline: the edges with no water just outside them. Pieces of a river may
    // overlap, so an edge counts as inside by what lies beyond it, not by how many triangles
    // share it. Each outline point goes out along the mean of its edges' outward directions,
    // stretched at corners so the band keeps its width.
    const WaterCover cover(waterTriangles);
    Outline outline;
    struct Edge {
        std::uint32_t a, b;
        glm::vec2 out;
    };
    std::vector<Edge> rim;
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> seen;
    for (std::size_t t = 0; t + 2 < waterTriangles.size(); t += 3) {
        const std::array<glm::vec3, 3> p{waterTriangles[t], waterTriangles[t + 1], waterTriangles[t + 2]};
        const std::array<std::uint32_t, 3> id{outline.Add(p[0]), outline.Add(p[1]), outline.Add(p[2])};
        if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) continue;
        for (int e = 0; e < 3; ++e) {
            const glm::vec2 a = Flat(p[e]), b = Flat(p[(e + 1) % 3]);
            glm::vec2 out = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
            if (glm::dot(out, Flat(p[(e + 2) % 3]) - a) > 0.0f) out = -out;
            if (cover.Covers((a + b) * 0.5f + out * 0.05f)) continue;
            const std::uint32_t ia = id[e], ib = id[(e + 1) % 3];
            if (!seen.emplace(std::make_pair(std::min(ia, ib), std::max(ia, ib)), true).second) continue;
            rim.push_back({ia, ib, out});
        }
    }
    std::vector<glm::vec2> sum(outline.points.size(), glm::vec2(0.0f));
    for (const Edge& e : rim) {
        sum[e.a] += e.out;
        sum[e.b] += e.out;
    }
    if (rim.empty()) return nullptr;
    auto along = [&](std::uint32_t i, const glm::vec2& edgeOut) {
        const float len = glm::length(sum[i]);
        if (len < 1e-4f) return edgeOut;
        const glm::vec2 dir = sum[i] / len;
        return dir / std::max(glm::dot(dir, edgeOut), 0.5f);
    };

    // Rings out from the water's edge: under the water, at its edge, wet, pale bank, faded.
    const std::array<float, 5> at{-look.under, 0.0f, look.wetWidth, look.bankWidth, look.fadeWidth};
    const std::array<glm::vec4, 5> colour{look.wet, look.wet, look.wet, look.bank,
                                          glm::vec4(glm::vec3(look.bank), 0.0f)};
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec4> c;
    std::vector<std::uint32_t> tris;
    for (const Edge& e : rim) {
        const std::uint32_t base = std::uint32_t(v.size());
        for (std::uint32_t end : {e.a, e.b}) {
            const glm::vec3& p = outline.points[end];
            const glm::vec2 dir = along(end, e.out);
            for (std::size_t r = 0; r < at.size(); ++r) {
                v.emplace_back(p.x + dir.x * at[r], p.y - look.drop, p.z + dir.y * at[r]);
                n.emplace_back(0.0f, 1.0f, 0.0f);
                c.push_back(colour[r]);
            }
        }
        const std::uint32_t rings = std::uint32_t(at.size());
        for (std::uint32_t r = 0; r + 1 < rings; ++r) {
            const std::uint32_t a0 = base + r, a1 = base + r + 1, b0 = base + rings + r, b1 = base + rings + r + 1;
            // Wound to face up, whichever way the edge runs.
            const glm::vec3 cross = glm::cross(v[b0] - v[a0], v[a1] - v[a0]);
            if (cross.y >= 0.0f) tris.insert(tris.end(), {a0, b0, a1, a1, b0, b1});
            else tris.insert(tris.end(), {a0, a1, b0, a1, b1, b0});
        }
    }
    return ColouredMesh(std::move(v), std::move(n), std::move(c), std::move(tris));
}

void CollectWaterSurfaces(GameObject& root, std::vector<glm::vec3>& out) {
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().name() != "Surface" || !r->sharedMesh()) continue;
        const Mesh& mesh = *r->sharedMesh();
        const WaterSurface* waves = r->gameObject().GetComponent<WaterSurface>();
        const std::vector<glm::vec3>& points =
            waves && waves->rest().size() == mesh.vertexCount() ? waves->rest() : mesh.vertices();
        const glm::mat4 toWorld = r->transform().localToWorldMatrix();
        const std::vector<std::uint32_t>& tris = mesh.triangles();
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            std::array<glm::vec3, 3> w;
            for (int k = 0; k < 3; ++k) w[k] = glm::vec3(toWorld * glm::vec4(points[tris[t + k]], 1.0f));
            const glm::vec3 normal = glm::cross(w[1] - w[0], w[2] - w[0]);
            if (std::abs(normal.y) < 0.5f * glm::length(normal)) continue;   // sides, not the surface
            out.insert(out.end(), w.begin(), w.end());
        }
    }
}

GameObject* AddShore(const std::vector<glm::vec3>& waterTriangles, const ShoreLook& look) {
    std::shared_ptr<Mesh> mesh = BuildShore(waterTriangles, look);
    if (!mesh) return nullptr;
    GameObject& shore = GameObject::Create("Shore");
    // Blended over the ground after the opaque objects.
    auto material = Material::Create(glm::vec4(1.0f), BlendMode::AlphaBlend);
    MeshRenderer& r = shore.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    // Lit and fogged, but without the shadow map's taps: the band is thin, and blended pixels are
    // shaded again over the ground's.
    r.castShadows = false;
    r.receiveShadows = false;
    return &shore;
}

}  // namespace mt
