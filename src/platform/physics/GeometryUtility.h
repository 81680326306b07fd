#pragma once
#include <array>
#include <glm/glm.hpp>

#include "platform/engine/Bounds.h"

namespace mt {

// Points p with dot(normal, p) + distance >= 0 are on the inner side. normal has unit length.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    float GetDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const glm::vec3& p) const { return GetDistanceToPoint(p) > 0.0f; }
};

class GeometryUtility {
public:
    // The six view-volume planes (left, right, bottom, top, near, far), normals pointing inward,
    // from a GL clip-space view-projection matrix (camera's projection * worldToCamera).
    static std::array<Plane, 6> CalculateFrustumPlanes(const glm::mat4& viewProjection);
    // True when the box is inside or crosses the volume. Conservative near the volume's edges:
    // a box outside but beside a corner can still count as inside.
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace mt
