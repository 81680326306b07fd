/*
 * Resolves UI placement by recursion: FrameOf climbs the Transform parents until it meets a root
 * canvas or runs out of parents, then ChildFrame applies each level's anchors, pivot and scale on
 * the way back down. Nothing is cached here, so frame(), SetPosition and SetSize walk the
 * ancestors on each call and see their current values.
 */
#include "RectTransform.h"

#include "Canvas.h"
#include "platform/engine/GameObject.h"

namespace mt::ui {

Rect UiFrame::screenRect() const {
    glm::vec2 a = ToScreen(local.min), b = ToScreen(local.max);
    // A negative scale swaps the corners, so they are sorted again for Contains.
    return {glm::min(a, b), glm::max(a, b)};
}

UiFrame ChildFrame(const UiFrame& parent, const RectTransform* rect, glm::vec2 localScale) {
    UiFrame f;
    if (!rect) {
        f = parent;
        f.scale = parent.scale * localScale;
        return f;
    }
    const glm::vec2 parentSize = parent.local.size();
    const glm::vec2 aMin = parent.local.min + rect->anchorMin * parentSize;
    const glm::vec2 aMax = parent.local.min + rect->anchorMax * parentSize;
    const glm::vec2 size = (aMax - aMin) + rect->sizeDelta;
    // For a parent spanning 0 to 200, anchors 0 and 1, sizeDelta -20 and pivot 0.5, size is 180,
    // the pivot lands at 100 and local runs from -90 to 90.
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * rect->pivot + rect->anchoredPosition;
    f.origin = parent.ToScreen(pivotPos);
    f.scale = parent.scale * localScale;
    f.canvasScale = parent.canvasScale;
    f.local.min = -rect->pivot * size;
    f.local.max = f.local.min + size;
    return f;
}

namespace {

glm::vec2 ScaleOf(const GameObject& o) { return glm::vec2(o.transform().localScale()); }

UiFrame DefaultRootFrame() {
    const glm::vec2 screen = UiScreenSize();
    const float s = Canvas::ScaleFor(screen, {1920.0f, 1080.0f}, 0.5f);
    UiFrame f;
    f.scale = glm::vec2(s);
    f.canvasScale = s;
    f.local = {glm::vec2(0.0f), screen / s};
    return f;
}

}  // namespace

UiFrame FrameOf(const GameObject& object) {
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
    const Transform* parent = object.transform().parent();
    const UiFrame parentFrame = parent ? FrameOf(parent->gameObject()) : DefaultRootFrame();
    return ChildFrame(parentFrame, object.GetComponent<RectTransform>(), ScaleOf(object));
}

UiFrame RectTransform::frame() const { return FrameOf(gameObject()); }

UiFrame RectTransform::parentFrame() const {
    const Transform* parent = transform().parent();
    return parent ? FrameOf(parent->gameObject()) : DefaultRootFrame();
}

void RectTransform::SetPosition(glm::vec2 screen) {
    const UiFrame parent = parentFrame();
    const glm::vec2 current = frame().origin;
    // anchoredPosition is kept in the parent's units, so the screen distance is divided by the
    // parent's scale, not by this element's own.
    anchoredPosition += (screen - current) / parent.scale;
}

void RectTransform::SetSize(glm::vec2 size) {
    const glm::vec2 parentSize = parentFrame().local.size();
    // Anchors 0 to 1 in a parent 200 wide already span 200, so a size of 150 stores -50.
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

GameObject& CreateRectChild(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

}  // namespace mt::ui
