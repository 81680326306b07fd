#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {

// An axis-aligned rectangle; min is the lower-left corner.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where a UI element lies on the screen: its local space has the origin at the pivot and is
// measured in canvas reference units; `scale` turns local units into screen pixels (the canvas
// scale times every ancestor's Transform scale).
struct UiFrame {
    glm::vec2 origin{0.0f};   // screen pixels of the local origin
    glm::vec2 scale{1.0f};    // screen pixels per local unit, per axis
    Rect local;               // the element's rectangle in local units
    float canvasScale = 1.0f; // screen pixels per reference unit of the canvas, without Transform scales

    glm::vec2 ToScreen(glm::vec2 p) const { return origin + scale * p; }
    glm::vec2 ToLocal(glm::vec2 screen) const { return (screen - origin) / scale; }
    Rect screenRect() const;
};

class RectTransform;

// The frame of a child placed by `rect` (nullptr: stretched over the parent) inside `parent`,
// with the child's own Transform scale applied about its pivot.
UiFrame ChildFrame(const UiFrame& parent, const RectTransform* rect, glm::vec2 localScale);

// The placement of a UI element inside its parent's rectangle. The anchors are fractions of
// the parent's rectangle; the pivot is a fraction of this rectangle; anchoredPosition is the
// pivot's offset from the anchor reference point and sizeDelta the size beyond the anchors'
// span, both in canvas reference units. Objects below a canvas without a RectTransform stretch
// over their parent. The Transform's position and rotation are not used by the UI; its scale is.
class RectTransform : public Component {
    MT_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // The rectangle in local units (relative to the pivot) and its size.
    Rect rect() const { return frame().local; }
    glm::vec2 size() const { return rect().size(); }
    // On screen, in pixels with the origin bottom-left.
    Rect screenRect() const { return frame().screenRect(); }
    UiFrame frame() const;
    UiFrame parentFrame() const;

    // The pivot's screen position; setting it moves anchoredPosition.
    glm::vec2 position() const { return frame().origin; }
    void SetPosition(glm::vec2 screen);
    // Sets sizeDelta so that the rectangle gets this size with the current anchors.
    void SetSize(glm::vec2 size);
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void Stretch();

    bool ContainsScreenPoint(glm::vec2 screen) const { return screenRect().Contains(screen); }
    glm::vec2 ScreenToLocal(glm::vec2 screen) const { return frame().ToLocal(screen); }
};

// The frame of any object below a canvas, whether or not it has a RectTransform. Objects that
// are not below a canvas are placed in a full-screen frame at the default canvas scale.
UiFrame FrameOf(const GameObject& object);

// A new child of `parent` with a RectTransform anchored at one point: the shape screen builders
// make most often.
GameObject& CreateRectChild(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size);

}  // namespace mt::ui
