#include "GeometryUtility.h"

namespace mt {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const glm::mat4& m) {
    // Rows of the matrix; a clip-space point is inside when -w <= x, y, z <= w.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        glm::vec3 n(raw[i]);
        float len = glm::length(n);
        if (len > 0) {
            planes[i].normal = n / len;
            planes[i].distance = raw[i].w / len;
        }
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // The corner furthest along the normal decides: if even it is outside, the box is.
        float reach = glm::dot(glm::abs(p.normal), bounds.extents);
        if (p.GetDistanceToPoint(bounds.center) + reach < 0) return false;
    }
    return true;
}

}  // namespace mt
