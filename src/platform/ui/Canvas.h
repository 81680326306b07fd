#pragma once
#include <glm/glm.hpp>

#include "RectTransform.h"
#include "platform/engine/Component.h"

namespace mt::ui {

// The root of a screen-space UI. Its children are laid out in reference units: the canvas is
// referenceResolution big when the screen has that aspect ratio, and one reference unit is
// scaleFactor() screen pixels.
//
// Scaling blends the width and the height ratios logarithmically: matchWidthOrHeight 0 keeps
// the reference width, 1 keeps the reference height, and the default 0.5 splits the difference,
// so a wide phone and a 4:3 tablet both keep a 1920 x 1080 layout readable without cutting off
// either side. Both 16:9 screens (1280 x 720, 1920 x 1080) scale exactly by width / 1920.
//
// Canvases are drawn in sortingOrder (then in the order they were enabled); a canvas below
// another canvas is an ordinary element of the outer one.
class Canvas : public Component {
    MT_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    static float ScaleFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight);
    float scaleFactor() const;     // screen pixels per reference unit
    glm::vec2 size() const;        // the canvas in reference units
    UiFrame rootFrame() const;
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

// Fades and locks a whole subtree: alpha multiplies the colours below, interactable false makes
// every widget below ignore the pointer, blocksRaycasts false lets the pointer pass through.
class CanvasGroup : public Component {
    MT_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Hit testing switch: while a GraphicRaycaster on an object (or an ancestor) is disabled, the
// elements below it receive no pointer events. Elements with no raycaster above them are hit
// tested as usual.
class GraphicRaycaster : public Component {
    MT_COMPONENT(GraphicRaycaster)
};

// A panel that, while shown, is the only thing the player can use: the pointer reaches nothing
// drawn outside it and the keyboard and gamepad focus stays inside it. With several shown, the
// one drawn last (on top) wins.
class Modal : public Component {
    MT_COMPONENT(Modal)
};

// The screen size the UI lays out for: the window's drawable size (headless: Screen's size).
glm::vec2 UiScreenSize();

}  // namespace mt::ui
