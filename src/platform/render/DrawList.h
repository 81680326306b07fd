#pragma once
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "../engine/Bounds.h"
#include "GLRenderer.h"

namespace mt {

class GpuCache;
class Material;
class Mesh;
class MeshRenderer;

struct Plane {
    glm::vec3 n;
    float d;
};
using Frustum = std::array<Plane, 6>;
Frustum FrustumPlanes(const glm::mat4& viewProjection);
bool Visible(const Frustum& planes, const Bounds& b);

struct DrawItem {
    const MeshRenderer* renderer;
    Mesh* mesh;
    std::shared_ptr<Mesh> meshRef;
    Material* material;
    glm::mat4 model;
    float distance;
    unsigned variant = 0;   // lit features (main view only)
};

// What one pass draws: the visible renderers, their instance data in one buffer, and the
// instanced draws of runs that share mesh and material.
class DrawList {
public:
    enum class Pass { View, Shadow };

    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Gathers the enabled mesh renderers in `planes` on the layers of `mask`; the shadow pass
    // takes casters only and puts everything in `opaque`.
    void Collect(const Frustum& planes, std::uint32_t mask, Pass pass, const glm::vec3& eye,
                 std::vector<DrawItem>& opaque, std::vector<DrawItem>& blended);
    // Uploads every item's matrices in one go; Draw then points each draw at its slice.
    void UploadInstances(const std::vector<DrawItem>& items, bool normals);
    // Draws runs of items sharing mesh, material and variant as one instanced draw each;
    // `onMaterial` sets a run's state when its material or variant changes. Only the first
    // `count` items when given (their instance data stays where UploadInstances put it).
    template <class OnMaterial>
    void Draw(const std::vector<DrawItem>& items, GpuCache& cache, OnMaterial onMaterial, int& counter,
              GLRenderer::Stats& stats, std::size_t count = ~std::size_t(0));

private:
    void DrawRun(const DrawItem& first, std::size_t offset, std::size_t count, GpuCache& cache,
                 const Mesh*& boundMesh, GLsizei& indexCount, GLRenderer::Stats& stats);
    GLuint instanceVbo_ = 0;
    std::vector<float> instanceData_;
};

template <class OnMaterial>
void DrawList::Draw(const std::vector<DrawItem>& items, GpuCache& cache, OnMaterial onMaterial, int& counter,
                    GLRenderer::Stats& stats, std::size_t count) {
    const std::size_t end = std::min(count, items.size());
    const Material* boundMat = nullptr;
    unsigned boundVariant = 0;
    const Mesh* boundMesh = nullptr;
    GLsizei indexCount = 0;
    for (std::size_t i = 0; i < end;) {
        std::size_t j = i + 1;
        while (j < end && items[j].mesh == items[i].mesh && items[j].material == items[i].material &&
               items[j].variant == items[i].variant)
            ++j;
        // One material can be drawn by two variants (one object takes shadows, another not).
        if (items[i].material != boundMat || items[i].variant != boundVariant) {
            onMaterial(items[i]);
            boundMat = items[i].material;
            boundVariant = items[i].variant;
        }
        DrawRun(items[i], i, j - i, cache, boundMesh, indexCount, stats);
        ++counter;
        i = j;
    }
    glBindVertexArray(0);
}

}  // namespace mt
