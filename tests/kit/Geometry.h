#pragma once
// Geometry the tests judge a picture by without drawing it.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Bounds.h"

namespace mt::kit {

// Whether the segment from a to b passes through the box (slabs).
inline bool SegmentCrossesBox(glm::vec3 a, glm::vec3 b, const Bounds& box) {
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < box.min()[i] || a[i] > box.max()[i]) return false;
            continue;
        }
        float n = (box.min()[i] - a[i]) / d[i], f = (box.max()[i] - a[i]) / d[i];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace mt::kit
