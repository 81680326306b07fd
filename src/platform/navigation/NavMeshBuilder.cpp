/*
 * Turns colliders into a Detour navmesh in two stages. Gathering walks the scene, leaves out what
 * is inactive, a trigger or able to move, and converts the rest to world-space triangles, sorted
 * into floor and blockers. Building voxelises the floor and then the blockers with Recast, filters
 * and shrinks the walkable area, traces it into polygons and packs those into a single Detour
 * tile. The stages meet only in Input, so the second does not touch the scene.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <string>

#include "NavAgent.h"
#include "NavInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"

namespace mt {

namespace {

// Detour's default query filter passes over polygons that have no flag bit set, so walkable ones
// need at least this one.
constexpr unsigned short kWalkFlag = 1;

// Recast's errors go to the platform log; its progress chatter does not.
class BuildContext : public rcContext {
public:
    // Logging must be switched on in the base class, or rcContext drops messages before they reach
    // doLog.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) Log::Warning("Navmesh build: " + std::string(msg, std::size_t(std::max(0, len))));
    }
};

// Triangles in world space, wound so that cross(b - a, c - a) points out of the solid.
struct Soup {
    // Flat arrays as Recast takes them: three floats per vertex, three indices per triangle.
    std::vector<float> verts;
    std::vector<int> tris;
    // Returns the new vertex's index: with 9 floats stored after the insert, 9 / 3 - 1 = 2.
    int Add(const glm::vec3& p) {
        verts.insert(verts.end(), {p.x, p.y, p.z});
        return int(verts.size() / 3) - 1;
    }
    void Tri(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
    glm::vec3 At(int i) const { return glm::vec3(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]); }
    // For convex solids: turns each triangle to face away from an inside point.
    void Outward(std::size_t firstTri, const glm::vec3& inside) {
        // firstTri is an offset into tris, not a triangle number, so a caller notes tris.size()
        // before adding its solid and older triangles stay untouched.
        for (std::size_t t = firstTri; t < tris.size(); t += 3) {
            glm::vec3 a = At(tris[t]), b = At(tris[t + 1]), c = At(tris[t + 2]);
            // A negative dot product means the normal points towards the inside point; swapping
            // two corners reverses it. The slope test in Build relies on this: the underside of a
            // floor box faces down and is not marked walkable.
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) std::swap(tris[t + 1], tris[t + 2]);
        }
    }
    std::size_t triCount() const { return tris.size() / 3; }
};

void AddBox(Soup& s, const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
    std::size_t first = s.tris.size();
    glm::vec3 h = size * 0.5f;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: 1 is +x, 2 is +y, 4 is +z. Corner 5 (1 + 4) is therefore
        // +x, -y, +z.
        glm::vec3 local = center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        v[i] = s.Add(glm::vec3(m * glm::vec4(local, 1.0f)));
    }
    // Each row goes around the edge of one face, so the two triangles sharing the diagonal from
    // its first to its third corner cover it. The winding need not be consistent, because Outward
    // settles it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        s.Tri(v[f[0]], v[f[1]], v[f[2]]);
        s.Tri(v[f[0]], v[f[2]], v[f[3]]);
    }
    s.Outward(first, glm::vec3(m * glm::vec4(center, 1.0f)));
}

// A sphere stretched into a capsule: rings of the two half-spheres apart by `half` along `axis`.
void AddRounded(Soup& s, const glm::vec3& c, const glm::quat& rot, int axis, float r, float half) {
    constexpr int kSeg = 8, kRings = 4;   // rings per half-sphere
    std::size_t first = s.tris.size();
    glm::vec3 ax{0.0f}, u{0.0f}, w{0.0f};
    // The other two axes follow cyclically and span the ring plane: for axis 1 (y), u is z and w
    // is x.
    ax[axis] = 1.0f;
    u[(axis + 1) % 3] = 1.0f;
    w[(axis + 2) % 3] = 1.0f;
    std::vector<int> ring;
    int top = s.Add(c + rot * (ax * (half + r)));
    int bottom = s.Add(c - rot * (ax * (half + r)));
    std::vector<std::vector<int>> rings;
    // Starts at 1 and ends at 7 because the poles, at 0 and 8, are single vertices added above.
    // The steps are 22.5 degrees, and k = 4 is the equator.
    for (int k = 1; k < 2 * kRings; ++k) {   // polar angle from the top down to the bottom
        float phi = glm::pi<float>() * float(k) / float(2 * kRings);
        // Rings down to the equator move up by half, the later ones down by half, which pulls the
        // two half-spheres apart.
        float along = std::cos(phi) * r + (k <= kRings ? half : -half);
        float across = std::sin(phi) * r;
        std::vector<int> row;
        for (int j = 0; j < kSeg; ++j) {
            float th = glm::two_pi<float>() * float(j) / float(kSeg);
            row.push_back(s.Add(c + rot * (ax * along + (u * std::cos(th) + w * std::sin(th)) * across)));
        }
        rings.push_back(row);
        // A sphere has half = 0 and skips this, since a second equator would only add triangles
        // without area. It ends up with 7 rings, a capsule with 8.
        if (k == kRings && half > 0) {   // the straight middle: the same ring again lower down
            std::vector<int> lower;
            for (int j = 0; j < kSeg; ++j) {
                float th = glm::two_pi<float>() * float(j) / float(kSeg);
                lower.push_back(s.Add(c + rot * (ax * -half + (u * std::cos(th) + w * std::sin(th)) * r)));
            }
            rings.push_back(lower);
        }
    }
    for (int j = 0; j < kSeg; ++j) {
        // Wraps around so that the last segment joins the first.
        int n = (j + 1) % kSeg;
        s.Tri(top, rings.front()[j], rings.front()[n]);
        s.Tri(bottom, rings.back()[n], rings.back()[j]);
        for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
            s.Tri(rings[k][j], rings[k + 1][j], rings[k + 1][n]);
            s.Tri(rings[k][j], rings[k + 1][n], rings[k][n]);
        }
    }
    s.Outward(first, c);
}

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Boxes and meshes go through the full matrix; spheres and capsules stay round, with their radius
// taken from the largest scale that applies to it.
void AddCollider(Soup& s, const Collider& col, bool walkable) {
    const Transform& t = col.transform();
    ColliderShape shape = col.shape();
    glm::mat4 m = t.localToWorldMatrix();
    glm::vec3 scale = glm::abs(t.lossyScale());
    switch (shape.kind) {
        case ColliderShape::Kind::Box: AddBox(s, m, shape.center, shape.size); break;
        case ColliderShape::Kind::Sphere:
            AddRounded(s, t.TransformPoint(shape.center), t.rotation(), 1, shape.radius * MaxAbs(scale), 0.0f);
            break;
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(shape.direction, 0, 2);
            float r = shape.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            // Half the length of the straight part. Height 2 and radius 0.5 at scale 1 give 1 -
            // 0.5 = 0.5; height 1 and radius 1 would give -0.5, which becomes 0 and leaves a
            // sphere.
            float half = std::max(0.0f, 0.5f * shape.height * scale[axis] - r);
            AddRounded(s, t.TransformPoint(shape.center), t.rotation(), axis, r, half);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(col).mesh();
            if (!mesh) break;
            // The soup may already hold other colliders, so the mesh's own indices are shifted by
            // the vertices present before it.
            int base = int(s.verts.size() / 3);
            for (const glm::vec3& v : mesh->vertices) s.Add(glm::vec3(m * glm::vec4(v, 1.0f)));
            // The i + 2 bound ignores an incomplete triangle at the end of the index list.
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                int a = base + int(mesh->indices[i]), b = base + int(mesh->indices[i + 1]), c = base + int(mesh->indices[i + 2]);
                // Floors are walked on from above whichever way the artist wound them.
                if (walkable && glm::cross(s.At(b) - s.At(a), s.At(c) - s.At(a)).y < 0) std::swap(b, c);
                s.Tri(a, b, c);
            }
            break;
        }
    }
}

// One enabled surface on the object or an ancestor is enough. A disabled one does not end the
// search, which goes on upwards.
bool IsWalkable(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (NavMeshSurface* s : t->gameObject().GetComponents<NavMeshSurface>())
            if (s->enabled()) return true;
    return false;
}

// The agent is looked for on the ancestors too, so colliders on child objects of an agent are left
// out with it.
bool Moves(const Collider& c) {
    if (c.attachedRigidbody()) return true;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<NavAgent>()) return true;
    return false;
}

void Collect(const Transform& t, std::vector<const Collider*>& out) {
    const GameObject& o = t.gameObject();
    // Ends the whole branch, since objects below an inactive one are inactive in the hierarchy as
    // well.
    if (!o.activeInHierarchy()) return;
    for (Collider* c : o.GetComponents<Collider>()) out.push_back(c);
    for (Transform* child : t.children()) Collect(*child, out);
}

// Owns Recast's intermediate results, so each early return in Build releases them.
struct RecastParts {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

NavMeshBuilder::Input NavMeshBuilder::Gather(const Scene& scene) {
    std::vector<const Collider*> colliders;
    for (const Transform* root : scene.roots()) Collect(*root, colliders);
    return Gather(colliders);
}

NavMeshBuilder::Input NavMeshBuilder::Gather(const std::vector<const Collider*>& colliders) {
    Soup floor, blocks;
    for (const Collider* c : colliders) {
        if (!c || c->isTrigger || !c->isActiveAndEnabled() || Moves(*c)) continue;
        bool walkable = IsWalkable(*c);
        AddCollider(walkable ? floor : blocks, *c, walkable);
    }
    // Follows the member order of Input: both vertex arrays first, then both index arrays.
    return {std::move(floor.verts), std::move(blocks.verts), std::move(floor.tris), std::move(blocks.tris)};
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const Scene& scene, const NavMeshBuildSettings& settings) {
    return Build(Gather(scene), settings);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const std::vector<const Collider*>& colliders,
                                                   const NavMeshBuildSettings& settings) {
    return Build(Gather(colliders), settings);
}

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const Input& input, const NavMeshBuildSettings& settings) {
    // Taken after gathering, so the logged time covers the build alone.
    auto started = std::chrono::steady_clock::now();
    Soup floor{input.floorVerts, input.floorTris}, blocks{input.blockVerts, input.blockTris};
    if (floor.tris.empty()) {
        Log::Warning("Navmesh build: no walkable floor (colliders below a NavMeshSurface)");
        return nullptr;
    }

    // The lower limit keeps the divisions below from meeting a zero or negative cell size.
    const float cs = std::max(0.01f, settings.cellSize), ch = std::max(0.01f, settings.cellHeight);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so rounding
    // does not let an agent through where it would not fit. The defaults give 20 cells of height,
    // 4 of climb and 2 of radius.
    cfg.walkableHeight = int(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = int(std::floor(settings.agentMaxClimb / ch));
    cfg.walkableRadius = int(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = int(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    float regionCells = settings.minRegionSize / cs;
    // An area in cells: 2 units at a cell size of 0.25 are 8 cells across, so regions under 64
    // cells are dropped.
    cfg.minRegionArea = int(regionCells * regionCells);
    cfg.mergeRegionArea = int(20 * 20);
    // Detour accepts at most 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    // The floor decides the area; blockers above its reach are cut off, which keeps tall trees
    // from making the height field tall.
    rcCalcBounds(floor.verts.data(), int(floor.verts.size() / 3), cfg.bmin, cfg.bmax);
    // A flat floor has bounds without height, so room is added both ways. A floor at y = 0 with
    // agents 2 high gives -1 to 3, enough to catch blockers at head height.
    cfg.bmin[1] -= 1.0f;
    cfg.bmax[1] += settings.agentHeight + 1.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext ctx;
    RecastParts r;
    if (!rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    // Starts as the null area, and marking only sets triangles that are flat enough. Steeper ones
    // are still rasterised, as solid but unwalkable ground.
    std::vector<unsigned char> areas(floor.triCount(), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, floor.verts.data(), int(floor.verts.size() / 3),
                            floor.tris.data(), int(floor.triCount()), areas.data());
    if (!rcRasterizeTriangles(&ctx, floor.verts.data(), int(floor.verts.size() / 3), floor.tris.data(), areas.data(),
                              int(floor.triCount()), *r.solid, cfg.walkableClimb))
        return nullptr;
    // Blockers after the floor, with no merge allowance: a low stone must not turn into floor.
    if (!blocks.tris.empty()) {
        std::vector<unsigned char> none(blocks.triCount(), RC_NULL_AREA);
        if (!rcRasterizeTriangles(&ctx, blocks.verts.data(), int(blocks.verts.size() / 3), blocks.tris.data(),
                                  none.data(), int(blocks.triCount()), *r.solid, 0))
            return nullptr;
    }
    // Both filters need floor and blockers in the height field: the first unmarks spans beside a
    // drop deeper than the climb, the second those with too little headroom.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf)) return nullptr;
    // Pulls the edges in by the agent's radius, so its centre may go right up to a polygon's
    // border. This has to come before the regions are cut from the area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return nullptr;
    // rcBuildRegions reads this distance field, so it must be built first.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    if (!rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return nullptr;
    if (!rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return nullptr;
    if (!rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
        return nullptr;
    // Erosion can use up the whole floor: a strip 0.8 wide has nothing left for a radius of 0.5.
    if (r.pmesh->npolys == 0) {
        Log::Warning("Navmesh build: the floor leaves no room for an agent");
        return nullptr;
    }
    // Recast leaves the flags at 0 for the caller to fill.
    for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof(p));
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    // Detour takes these in world units, unlike the cell counts in cfg.
    p.walkableHeight = settings.agentHeight;
    p.walkableRadius = settings.agentRadius;
    p.walkableClimb = settings.agentMaxClimb;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Warning("Navmesh build: the polygon mesh is too large for one tile");
        return nullptr;
    }
    auto out = std::make_shared<NavMeshData>();
    out->impl->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over the buffer once init succeeds. Until then it
    // belongs to this function, hence the dtFree on failure; the mesh object itself goes with
    // Impl.
    if (!out->impl->mesh || dtStatusFailed(out->impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Log::Warning("Navmesh build: Detour refused the mesh");
        return nullptr;
    }
    out->impl->polygons = std::size_t(r.pmesh->npolys);
    out->impl->bounds.SetMinMax(glm::vec3(r.pmesh->bmin[0], r.pmesh->bmin[1], r.pmesh->bmin[2]),
                                glm::vec3(r.pmesh->bmax[0], r.pmesh->bmax[1], r.pmesh->bmax[2]));
    // Stored as passed in, so the cell sizes here may lie below the limit used for the build.
    out->impl->settings = settings;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Log::Info("Navmesh built: " + std::to_string(r.pmesh->npolys) + " polygons in " + std::to_string(int(ms + 0.5)) +
              " ms");
    return out;
}

}  // namespace mt

