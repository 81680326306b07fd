/*
 * Turns the scene's renderers into instanced draws in three steps. Collect culls them against the
 * frustum and appends items to the caller's lists, UploadInstances writes one block of floats per
 * item into a shared buffer, and DrawRun draws a slice of that buffer. Slices are found by item
 * index, so a list must be sorted before its upload and keep its order until drawn. Each upload
 * replaces the previous one.
 */
#include "DrawList.h"

#include <glm/gtc/type_ptr.hpp>

#include "../engine/GameObject.h"
#include "GpuCache.h"
#include "Material.h"
#include "Mesh.h"
#include "Renderer.h"

namespace mt {

Frustum FrustumPlanes(const glm::mat4& m) {
    Frustum p;
    // glm stores columns, so transposing makes t[i] a row of the matrix. A point is inside where w
    // + x, w - x and so on are not negative, so the normals point inward.
    glm::mat4 t = glm::transpose(m);
    glm::vec4 rows[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(glm::vec3(rows[i]));
        p[i] = {glm::vec3(rows[i]) / len, rows[i].w / len};
    }
    return p;
}

bool Visible(const Frustum& planes, const Bounds& b) {
    for (const auto& p : planes) {
        // Half the box's width along the normal. With normal (1, 0, 0), d 0 and extents (1, 2, 3),
        // r is 1: a centre at x = -1.5 is culled, one at -0.5 is kept.
        float r = glm::dot(b.extents, glm::abs(p.n));
        if (glm::dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

DrawList::DrawList() { glGenBuffers(1, &instanceVbo_); }
DrawList::~DrawList() { glDeleteBuffers(1, &instanceVbo_); }

void DrawList::Collect(const Frustum& planes, std::uint32_t mask, Pass pass, const glm::vec3& eye,
                       std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended) {
    static Material fallback;
    const bool shadowPass = pass == Pass::Shadow;
    for (Renderer* r : Renderer::all()) {
        const MeshRenderer* mr = r->asMeshRenderer();
        if (!mr) continue;
        if (shadowPass && !mr->castShadows) continue;
        // Masking with 31 keeps the shift within the 32-bit mask; layer 3 is drawn when the mask
        // has bit 8 set.
        if (!((mask >> (mr->gameObject().layer() & 31)) & 1u)) continue;
        std::shared_ptr<Mesh> mesh = mr->sharedMesh();
        if (!mesh || mesh->indexCount() == 0) continue;
        glm::mat4 model = mr->transform().localToWorldMatrix();
        if (mesh->bounds().extents == glm::vec3(0.0f) && mesh->arraysInMemory() && mesh->vertexCount() > 0)
            mesh->RecalculateBounds();   // bounds never computed: compute once
        Bounds wb = TransformBounds(mesh->bounds(), model);
        if (!Visible(planes, wb)) continue;
        const auto& mats = mr->sharedMaterials();
        Material* m = mats.empty() || !mats[0] ? &fallback : mats[0].get();
        // Braced initialisers run left to right, so mesh.get() is read before the move empties
        // mesh. The item then shares ownership of the mesh, but its material pointer owns nothing.
        DrawItem item{mr, mesh.get(), std::move(mesh), m, model, glm::distance(wb.center, eye)};
        if (!shadowPass && m->blendMode == BlendMode::AlphaBlend) blended.push_back(std::move(item));
        else opaque.push_back(std::move(item));
    }
}

void DrawList::UploadInstances(const std::vector<DrawItem>& items, bool normals) {
    instanceData_.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i) {
        float* d = &instanceData_[i * kInstanceFloats];
        const float* m = glm::value_ptr(items[i].model);
        std::copy(m, m + 16, d);
        if (normals) {
            // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2
            // scales a normal's x by 0.5.
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(items[i].model)));
            const float* np = glm::value_ptr(n);
            std::copy(np, np + 9, d + 16);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
}

void DrawList::DrawRun(const DrawItem& first, std::size_t offset, std::size_t count, GpuCache& cache,
                       const Mesh*& boundMesh, GLsizei& indexCount, GLRenderer::Stats& stats) {
    if (first.mesh != boundMesh) {
        GpuMesh* gm = cache.Mesh(first.meshRef);
        glBindVertexArray(gm->vao);
        boundMesh = first.mesh;
        indexCount = gm->count;
    }
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // The attribute pointers below capture the buffer bound here and are stored in the bound
    // vertex array, so both must be bound first. They are set again for each run because base, the
    // run's first instance, changes.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    std::size_t base = offset * kInstanceFloats * sizeof(float);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kModelAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats.drawCalls;
    stats.instances += int(count);
    // Widened before multiplying so large runs do not overflow an int; 36 indices and 10 instances
    // add 120.
    stats.triangles += std::int64_t(indexCount / 3) * std::int64_t(count);
}

}  // namespace mt
