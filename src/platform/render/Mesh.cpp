/*
 * Stores a mesh's vertex arrays and triangle indices, and builds the primitive shapes. The setters
 * call Edit() before changing an array and Touch() after it. A mesh with a rebuild function can
 * let go of its arrays to save memory and later fill them again from a fresh mesh. The primitives
 * gather their vertices in a Builder, which orients the triangles and passes everything through
 * the public setters, so they go through the same index check as other meshes.
 */
#include "Mesh.h"

#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "../engine/Log.h"

namespace mt {

// The atomic counter gives concurrent callers different ids; counting starts at 1.
std::uint64_t Mesh::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Mesh::Mesh(const Mesh& o) : bounds_(o.bounds_) { CopyArrays(o); }

Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        Edit();
        CopyArrays(o);
        bounds_ = o.bounds_;
        Touch();
    }
    return *this;
}

// A copy is made to be edited: it takes the arrays (rebuilt for it alone when `o` has let go of
// its own, so `o` stays light) and no rebuild.
void Mesh::CopyArrays(const Mesh& o) {
    // `fresh` owns the rebuilt mesh that `from` refers to, so it must live until the last array is
    // copied.
    std::shared_ptr<Mesh> fresh = o.released_ ? o.rebuild_() : nullptr;
    const Mesh& from = fresh ? *fresh : o;
    vertices_ = from.vertices_;
    normals_ = from.normals_;
    colors_ = from.colors_;
    uv_ = from.uv_;
    triangles_ = from.triangles_;
}

bool Mesh::LetGoOfArrays() {
    // Without a rebuild function the arrays could not come back, so they stay and the result is
    // false. A second call changes nothing and returns true.
    if (!rebuild_ || released_) return released_;
    // Restore() compares these counts with the rebuilt mesh, so they are taken before the arrays
    // go.
    releasedVertices_ = vertices_.size();
    releasedIndices_ = triangles_.size();
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<glm::vec3>().swap(vertices_);
    std::vector<glm::vec3>().swap(normals_);
    std::vector<glm::vec4>().swap(colors_);
    std::vector<glm::vec2>().swap(uv_);
    std::vector<std::uint32_t>().swap(triangles_);
    released_ = true;
    return true;
}

void Mesh::Restore() const {
    std::shared_ptr<Mesh> fresh = rebuild_();
    // Cleared before the check, so after a failed rebuild the mesh counts as holding its arrays,
    // which are then empty.
    released_ = false;
    if (!fresh || fresh->vertexCount() != releasedVertices_ || fresh->indexCount() != releasedIndices_) {
        Log::Error("Mesh: rebuilt with other arrays than it let go of; drawn empty");
        return;
    }
    vertices_ = std::move(fresh->vertices_);
    normals_ = std::move(fresh->normals_);
    colors_ = std::move(fresh->colors_);
    uv_ = std::move(fresh->uv_);
    triangles_ = std::move(fresh->triangles_);
}

void Mesh::SetVertices(std::vector<glm::vec3> v) {
    Edit();
    vertices_ = std::move(v);
    // Per-vertex data survives only while its count still fits: going from 10 vertices to 8 drops
    // 10 normals, while moving the same 10 vertices keeps them. Triangles and bounds are left as
    // they were.
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (colors_.size() != vertices_.size()) colors_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> n) {
    Edit();
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetColors(std::vector<glm::vec4> c) {
    Edit();
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetColor(const glm::vec4& c) {
    Edit();
    // One entry per present vertex, so the vertices have to be set first; on an empty mesh this
    // stores nothing.
    colors_.assign(vertices_.size(), c);
    Touch();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    Edit();
    uv_ = std::move(uv);
    Touch();
}

// Checks the indices against the vertices present now, so SetVertices has to come first. A
// triangle with one index out of range is dropped whole, and the others keep their order.
void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    Edit();
    // Rounds down to full triangles: 8 indices give 6, and the last two are ignored.
    std::size_t whole = indices.size() - indices.size() % 3;
    std::vector<std::uint32_t> kept;
    kept.reserve(whole);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < whole; i += 3) {
        if (indices[i] < vertices_.size() && indices[i + 1] < vertices_.size() &&
            indices[i + 2] < vertices_.size()) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        } else {
            ++dropped;
        }
    }
    if (dropped || whole != indices.size())
        Log::Error("Mesh: dropped " + std::to_string(dropped) + " triangles with indices past " +
                   std::to_string(vertices_.size()) + " vertices");
    triangles_ = std::move(kept);
    Touch();
}

void Mesh::Clear() {
    Edit();
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    Touch();
}

void Mesh::RecalculateNormals() {
    Edit();
    std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // SetVertices may have shrunk the vertex array after the triangles were checked, so the
        // indices are tested again.
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        glm::vec3 f = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) {
        // Vertices used by no triangle, or whose faces cancel out, have no direction to normalise;
        // they point up instead of dividing by zero.
        float len = glm::length(v);
        v = len > 1e-20f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    // The bounds are computed from the real positions, so released arrays must be back first. The
    // setters don't update the bounds, so call this after changing vertices.
    Restored();
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from the first vertex rather than zero keeps the origin out of the box unless
        // the mesh reaches it.
        glm::vec3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
}

namespace {

// Builds a primitive; Finish() fills colours and bounds.
struct Builder {
    // The first three arrays run in parallel and grow together in Add(), so one index is good for
    // all of them.
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        pos.push_back(p);
        nrm.push_back(n);
        uv.push_back(t);
        return std::uint32_t(pos.size() - 1);
    }
    // Quad a-b-c-d listed clockwise seen from the front.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        idx.insert(idx.end(), {a, b, c, a, c, d});
    }
    // Makes a triangle front-facing towards `outward` whatever order it was given in.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 outward) {
        // With a = (0,0,0), b = (0,0,2) and c = (2,0,0) the cross product is (0,4,0). If `outward`
        // is +Y the order stays; if it is -Y, b and c swap. RecalculateNormals uses the same
        // product, so its normals agree with this winding.
        glm::vec3 f = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (glm::dot(f, outward) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    std::shared_ptr<Mesh> Finish() {
        auto m = std::make_shared<Mesh>();
        // Counted before the move empties `pos`. The vertices go in ahead of the triangles because
        // SetTriangles drops indices past the current vertex count. The builder is used up
        // afterwards.
        std::size_t n = pos.size();
        m->SetVertices(std::move(pos));
        m->SetNormals(std::move(nrm));
        m->SetUVs(std::move(uv));
        m->SetColors(std::vector<glm::vec4>(n, glm::vec4(1.0f)));
        m->SetTriangles(std::move(idx));
        m->RecalculateBounds();
        return m;
    }
    // A band of quads between rings, each quad made front-facing towards its own normal.
    void Grid(std::uint32_t first, int cols, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Each row holds cols + 1 vertices. With 4 columns and first = 0, the quad at row
                // 1, column 2 has a = 7, b = 8, d = 12 and e = 13.
                std::uint32_t a = first + r * (cols + 1) + c, b = a + 1, d = a + (cols + 1), e = d + 1;
                // Only the sum's direction matters to Tri(), so it is not normalised.
                glm::vec3 out = nrm[a] + nrm[b] + nrm[d] + nrm[e];
                Tri(a, b, e, out);
                Tri(a, e, d, out);
            }
    }
};

constexpr float kPi = glm::pi<float>();

// A cap disc at height y, normal along ny (+1 top, -1 bottom).
void Cap(Builder& b, float radius, float y, float ny, int segments) {
    glm::vec3 n(0.0f, ny, 0.0f);
    // The disc gets vertices of its own, since the side's rim vertices carry sideways normals and
    // would shade the edge round.
    std::uint32_t centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    std::uint32_t first = std::uint32_t(b.pos.size());
    // The last rim point repeats the first, so the fan closes without wrapping the index.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        b.Add({radius * std::sin(a), y, radius * std::cos(a)}, n,
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int i = 0; i < segments; ++i) b.Tri(centre, first + i, first + i + 1, n);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : axes) {
        // u, v span the face; corners go around it and Tri fixes the facing.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // For size (2,4,6) and n = +X, u is +Y and v is +Z. The face centre is (1,0,0) and the
        // corners run from (1,-2,-3) to (1,2,3). Each face has its own four vertices, which keeps
        // the normals flat.
        glm::vec3 v = glm::cross(n, u);
        glm::vec3 c = n * h;
        glm::vec3 du = u * h, dv = v * h;
        std::uint32_t i0 = b.Add(c - du - dv, n, {0, 0});
        std::uint32_t i1 = b.Add(c + du - dv, n, {1, 0});
        std::uint32_t i2 = b.Add(c + du + dv, n, {1, 1});
        std::uint32_t i3 = b.Add(c - du + dv, n, {0, 1});
        b.Tri(i0, i1, i2, n);
        b.Tri(i0, i2, i3, n);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;   // 0 at the top
        // The seam column is stored twice, with u = 0 and u = 1; sharing it would squeeze the
        // whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            b.Add(n * radius, n, {float(s) / segments, float(r) / rings});
        }
    }
    b.Grid(0, segments, rings);
    // Drop the zero-area triangles at the poles.
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < b.idx.size(); i += 3) {
        glm::vec3 f = glm::cross(b.pos[b.idx[i + 1]] - b.pos[b.idx[i]], b.pos[b.idx[i + 2]] - b.pos[b.idx[i]]);
        // The limit grows with the radius squared, as area does, so it does not depend on the
        // sphere's scale. Only indices are removed; the vertices stay.
        if (glm::length(f) > 1e-9f * radius * radius) kept.insert(kept.end(), {b.idx[i], b.idx[i + 1], b.idx[i + 2]});
    }
    b.idx = std::move(kept);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // The height includes both round ends: radius 0.5 and height 2 leave a half length of 0.5. A
    // height below twice the radius gives 0, which makes a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);   // half the straight part
    Builder b;
    // Rows from the top pole to the bottom pole: top hemisphere, then bottom hemisphere.
    int rows = 0;
    for (int hemi = 0; hemi < 2; ++hemi) {
        for (int r = 0; r <= rings; ++r) {
            // Both halves have a row at the equator, one at +half and one at -half, and the band
            // between them forms the straight side.
            float phi = (hemi == 0 ? 0.0f : kPi * 0.5f) + kPi * 0.5f * r / rings;
            float y = (hemi == 0 ? half : -half);
            for (int s = 0; s <= segments; ++s) {
                float theta = 2 * kPi * s / segments;
                glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
                glm::vec3 p = n * radius + glm::vec3(0, y, 0);
                // v follows the height, from 0 at the top pole to 1 at the bottom: with height 2,
                // p.y = 1 gives 0.5 - 0.5 = 0. The lower limit avoids dividing by a zero height.
                b.Add(p, n, {float(s) / segments, 0.5f - p.y / std::max(height, 1e-6f)});
            }
            ++rows;
        }
    }
    // Bands lie between rows, so there is one fewer: 4 rings make 10 rows and 9 bands.
    b.Grid(0, segments, rows - 1);
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < b.idx.size(); i += 3) {
        glm::vec3 f = glm::cross(b.pos[b.idx[i + 1]] - b.pos[b.idx[i]], b.pos[b.idx[i + 2]] - b.pos[b.idx[i]]);
        if (glm::length(f) > 1e-9f * radius * radius) kept.insert(kept.end(), {b.idx[i], b.idx[i + 1], b.idx[i + 2]});
    }
    b.idx = std::move(kept);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float h = height * 0.5f;
    for (int r = 0; r <= 1; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            glm::vec3 n(std::sin(a), 0.0f, std::cos(a));
            // The side has only a top and a bottom row; the caps add their own rims, so the edges
            // stay sharp.
            b.Add({radius * n.x, r == 0 ? h : -h, radius * n.z}, n, {float(s) / segments, float(r)});
        }
    b.Grid(0, segments, 1);
    Cap(b, radius, h, 1.0f, segments);
    Cap(b, radius, -h, -1.0f, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float h = height * 0.5f;
    // The upward part of the side normal. For radius 1 and height 2 it is 0.5: the normal (0, 0.5,
    // 1) is at right angles to the side's direction (0, -2, 1).
    float slope = radius / std::max(height, 1e-6f);
    // The side: one apex vertex per segment so each keeps its own normal.
    for (int s = 0; s < segments; ++s) {
        // The apex takes the normal of the segment's middle angle. Neighbouring segments compute
        // their shared base edge from the same angle, so the shading runs smoothly around the
        // base.
        float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments, am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) { return glm::normalize(glm::vec3(std::sin(a), slope, std::cos(a))); };
        std::uint32_t apex = b.Add({0.0f, h, 0.0f}, normal(am), {float(s + 0.5f) / segments, 0.0f});
        std::uint32_t p0 = b.Add({radius * std::sin(a0), -h, radius * std::cos(a0)}, normal(a0), {float(s) / segments, 1.0f});
        std::uint32_t p1 = b.Add({radius * std::sin(a1), -h, radius * std::cos(a1)}, normal(a1), {float(s + 1) / segments, 1.0f});
        b.Tri(apex, p0, p1, normal(am));
    }
    Cap(b, radius, -h, -1.0f, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Plane(const glm::vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    for (int r = 0; r <= subdivisions; ++r)
        for (int c = 0; c <= subdivisions; ++c) {
            float u = float(c) / subdivisions, v = float(r) / subdivisions;
            // Lies in the XZ plane centred on the origin and facing +Y, with size.y measured along
            // Z. Two subdivisions give 9 vertices and 8 triangles.
            b.Add({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    b.Grid(0, subdivisions, subdivisions);
    return b.Finish();
}

}  // namespace mt
