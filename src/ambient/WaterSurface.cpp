/*
 * Displaces the modelled vertices by two summed sine waves each frame. Start stores the resting
 * vertices, their world x and z and the local up vector once, so Update relies on the placement
 * the object had then.
 */
#include "ambient/WaterSurface.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace mt {

void WaterSurface::Start() {
    renderer_ = gameObject().GetComponent<MeshRenderer>();
    if (!renderer_ || !renderer_->sharedMesh()) return;
    rest_ = renderer_->sharedMesh()->vertices();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    ground_.reserve(rest_.size());
    for (const glm::vec3& v : rest_) {
        const glm::vec3 w = glm::vec3(toWorld * glm::vec4(v, 1.0f));
        ground_.emplace_back(w.x, w.z);
    }
    // The inverse turns one world unit of rise into local units: under a uniform scale of 2 it is
    // 0.5 long, so the waves keep their world height.
    up_ = glm::inverse(glm::mat3(toWorld)) * glm::vec3(0.0f, 1.0f, 0.0f);
}

void WaterSurface::Update() {
    if (!renderer_ || rest_.empty()) return;
    const float k = 6.2831853f / wavelength;
    const float t = Time::time() * speed * k;
    std::vector<glm::vec3> moved(rest_.size());
    for (std::size_t i = 0; i < rest_.size(); ++i) {
        const glm::vec2 g = ground_[i];
        // The weights add up to 1, so no vertex moves further than height from rest.
        const float wave = 0.6f * std::sin(g.x * k * 0.8f + g.y * k * 0.6f - t) +
                           0.4f * std::sin(g.y * k * 1.3f - g.x * k * 0.4f - t * 1.4f);
        moved[i] = rest_[i] + up_ * (height * wave);
    }
    Mesh& mesh = renderer_->mesh();
    mesh.SetVertices(std::move(moved));
    // The light glints along the waves.
    mesh.RecalculateNormals();
}

}  // namespace mt
