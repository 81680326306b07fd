/*
 * Maps reference units to screen pixels and enters enabled canvases in the UiModule. ScaleFor() is
 * the base: size() and rootFrame() both divide the screen by its result.
 */
#include "Canvas.h"

#include <cmath>

#include "UiModule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"

namespace mt::ui {

glm::vec2 UiScreenSize() {
    const glm::ivec2 s = Screen::size();
    if (s.x <= 0 || s.y <= 0) return {1920.0f, 1080.0f};
    return glm::vec2(s);
}

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    // Keeps zero and negative sizes out of the divisions and logarithms.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = glm::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // For a 2400 x 1080 screen, a 1920 x 1080 reference and match 0.5, the ratios 1.25 and 1 give
    // sqrt(1.25), about 1.118.
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const { return ScaleFor(UiScreenSize(), referenceResolution, matchWidthOrHeight); }

glm::vec2 Canvas::size() const { return UiScreenSize() / scaleFactor(); }

UiFrame Canvas::rootFrame() const {
    UiFrame f;
    const float s = scaleFactor();
    f.scale = glm::vec2(s);
    f.canvasScale = s;
    f.local = {glm::vec2(0.0f), UiScreenSize() / s};
    return f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() { Engine::Current().Module<UiModule>().Register(*this); }

void Canvas::OnDisable() {
    // The engine may already be gone; Unregister() is then skipped.
    if (!Engine::HasCurrent()) return;
    if (auto* m = Engine::Current().FindModule<UiModule>()) m->Unregister(*this);
}

}  // namespace mt::ui
