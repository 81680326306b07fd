#pragma once
#include <glm/glm.hpp>

namespace mt {

// An axis-aligned box: centre and half-size. Shared by physics (collider bounds), rendering
// (renderer and mesh bounds) and the camera view-volume tests.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    bool Intersects(const Bounds& b) const {
        return glm::all(glm::lessThanEqual(glm::abs(center - b.center), extents + b.extents));
    }
};

// The axis-aligned box around `b` after transforming it by `m` (an affine matrix).
inline Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
    glm::vec3 c = glm::vec3(m * glm::vec4(b.center, 1.0f));
    glm::mat3 a = glm::mat3(m);
    glm::vec3 e{0.0f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += glm::abs(a[j][i]) * b.extents[j];
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

}  // namespace mt
