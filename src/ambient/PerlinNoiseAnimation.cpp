/*
 * Replaces the mesh's heights with a new patch of Perlin noise each time the deadline passes.
 */
#include "ambient/PerlinNoiseAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

namespace mt {

void PerlinNoiseAnimation::Update() {
    if (Time::time() < nextTime) return;
    v2SampleStart = glm::vec2(Random::Range(0.0f, 100.0f), Random::Range(0.0f, 100.0f));
    Reshape();
    nextTime += interval;
}

void PerlinNoiseAnimation::Reshape() {
    auto* r = GetComponent<MeshRenderer>();
    if (!r || !r->sharedMesh()) return;
    Mesh& mesh = r->mesh();
    std::vector<glm::vec3> vertices = mesh.vertices();
    // Subtracting 0.5 centres the heights on zero: with power 3, noise of 0.75 gives 0.75. Only y
    // is written, so reshapes do not add up.
    for (glm::vec3& v : vertices)
        v.y = (PerlinNoise(v2SampleStart.x + v.x * scale, v2SampleStart.y + v.z * scale) - 0.5f) * power;
    mesh.SetVertices(std::move(vertices));
    mesh.RecalculateBounds();
    mesh.RecalculateNormals();
}

}  // namespace mt
