/*
 * Draws a polyline as one solid quad per segment and hit-tests it by distance to the segments,
 * both from points in local units.
 */
#include "LineRenderer.h"

namespace mt::ui {

void LineRenderer::Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const {
    if (points.size() < 2 || width <= 0.0f) return;
    mesh.Use(nullptr, false);
    const float half = width * 0.5f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 a = points[i], b = points[i + 1];
        const glm::vec2 d = b - a;
        const float len = glm::length(d);
        // Coincident points have no direction, and dividing by their length would give NaN
        // corners.
        if (len <= 1e-6f) continue;
        const glm::vec2 dir = d / len;
        // The left-hand normal at half the width: for width 8 and dir (1, 0) it is (0, 4), so a2 -
        // n is the lower-left corner.
        const glm::vec2 n{-dir.y * half, dir.x * half};
        // Segments overlap by half a width at the joints so that bends show no notch.
        const glm::vec2 a2 = i > 0 ? a - dir * half : a;
        const glm::vec2 b2 = i + 2 < points.size() ? b + dir * half : b;
        mesh.Quad(frame.ToScreen(a2 - n), frame.ToScreen(b2 - n), frame.ToScreen(b2 + n), frame.ToScreen(a2 + n),
                  {0, 0}, {1, 0}, {1, 1}, {0, 1}, tint);
    }
}

bool LineRenderer::Raycast(glm::vec2 screen, const UiFrame& frame) const {
    const glm::vec2 p = frame.ToLocal(screen);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 a = points[i], d = points[i + 1] - a;
        const float len2 = glm::dot(d, d);
        // A zero-length segment is tested as a single point.
        const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        if (glm::length(p - (a + d * t)) <= width * 0.5f) return true;
    }
    return false;
}

}  // namespace mt::ui
