#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "Graphic.h"

namespace mt::ui {

// A polyline on the canvas. Points are in the element's local units (reference units with the
// origin at its pivot), so on a full-screen element pivoted at the lower left they are the same
// numbers as the anchored positions of elements anchored there.
class LineRenderer : public Graphic {
    MT_COMPONENT(LineRenderer)
public:
    LineRenderer() { raycastTarget = false; }
    LineRenderer(const LineRenderer&) = default;

    std::vector<glm::vec2> points;
    float width = 8.0f;   // reference units

    void Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const override;
    // A line is hit within half its width of a segment.
    bool Raycast(glm::vec2 screen, const UiFrame& frame) const override;
};

}  // namespace mt::ui
