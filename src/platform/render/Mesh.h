#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "../engine/Bounds.h"

namespace mt {

// Triangle mesh kept on the CPU: readable and writable at run time. The renderer uploads it
// again whenever revision() changes. Nothing here needs a GL context.
// Winding: for a front face (a, b, c), cross(b - a, c - a) points out of the surface; seen from
// the front in our left-handed world that is clockwise, as in the level and model data.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<glm::vec3>& vertices() const { return Restored().vertices_; }
    const std::vector<glm::vec3>& normals() const { return Restored().normals_; }
    const std::vector<glm::vec4>& colors() const { return Restored().colors_; }     // empty: white
    // empty: (0, 0); v = 0 at the image bottom
    const std::vector<glm::vec2>& uv() const { return Restored().uv_; }
    const std::vector<std::uint32_t>& triangles() const { return Restored().triangles_; }
    // These two never bring let-go arrays back.
    std::size_t vertexCount() const { return released_ ? releasedVertices_ : vertices_.size(); }
    std::size_t indexCount() const { return released_ ? releasedIndices_ : triangles_.size(); }

    // For a mesh built once and never edited (the forest backdrop): `rebuild` makes the same
    // mesh again, so the renderer may let go of the arrays once they are on the GPU
    // (LetGoOfArrays). Bounds and counts stay; reading an array, or copying the mesh, rebuilds
    // them. Any edit drops the rebuild, and the arrays then stay.
    void SetRebuild(std::function<std::shared_ptr<Mesh>()> rebuild) { rebuild_ = std::move(rebuild); }
    // False (and they stay) without a rebuild.
    bool LetGoOfArrays();
    bool arraysInMemory() const { return !released_; }

    // Setting vertices keeps the other arrays only while their length still matches.
    void SetVertices(std::vector<glm::vec3> v);
    void SetNormals(std::vector<glm::vec3> n);
    void SetColors(std::vector<glm::vec4> c);
    void SetColor(const glm::vec4& c);   // every vertex
    void SetUVs(std::vector<glm::vec2> uv);
    // Indices past the vertex array are dropped (with an error line) so the GPU never reads
    // outside the buffers.
    void SetTriangles(std::vector<std::uint32_t> indices);
    void Clear();

    // Smooth normals: area-weighted average of the faces around each vertex. Vertices that are
    // split (seams, hard edges) keep separate normals, as modelled.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    std::uint64_t revision() const { return revision_; }
    std::uint64_t id() const { return id_; }   // unique per instance, for GPU caches

    // Procedural shapes centred on the origin, with normals, UVs and white vertex colours.
    // Sizes are Unity-like: box 1x1x1, sphere diameter 1, capsule height 2 and diameter 1,
    // cylinder height 2 and diameter 1, cone height 1 and base diameter 1, plane 10x10 on XZ.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int rings = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static std::shared_ptr<Mesh> Plane(const glm::vec2& size = glm::vec2(10.0f), int subdivisions = 10);

private:
    void Touch() { ++revision_; }
    // Before an edit: the arrays back, and no rebuild any more (it would not make this mesh).
    void Edit() {
        Restored();
        rebuild_ = nullptr;
    }
    const Mesh& Restored() const {
        if (released_) Restore();
        return *this;
    }
    void Restore() const;
    void CopyArrays(const Mesh& o);

    mutable std::vector<glm::vec3> vertices_;
    mutable std::vector<glm::vec3> normals_;
    mutable std::vector<glm::vec4> colors_;
    mutable std::vector<glm::vec2> uv_;
    mutable std::vector<std::uint32_t> triangles_;
    mutable bool released_ = false;
    std::size_t releasedVertices_ = 0, releasedIndices_ = 0;
    std::function<std::shared_ptr<Mesh>()> rebuild_;
    Bounds bounds_;
    std::uint64_t revision_ = 1;
    std::uint64_t id_ = NextId();
    static std::uint64_t NextId();
};

}  // namespace mt
