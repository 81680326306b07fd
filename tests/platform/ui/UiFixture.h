/*
 * Gives the UI tests a headless world with a canvas, and feeds it pointer input. A test constructs
 * UiWorld, which sets the screen size, then builds its objects in the callback of Open, starting
 * with Canvas. Objects are placed in canvas units while Click and Drag take screen pixels;
 * CenterOf turns an object into such a pixel, which matters once the screen is not 1920 wide.
 */
#pragma once
#include <string>

#include "kit/HeadlessWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt::ui::test {

// A UI object below `parent` placed by anchors, pivot, position and size.
inline RectTransform& Place(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// Both anchors sit at the parent's lower-left corner and the pivot in the middle, so `center` is
// the offset from that corner to the object's centre.
inline GameObject& UiObject(const std::string& name, GameObject& parent, glm::vec2 center, glm::vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    Place(o, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), center, size);
    return o;
}

// A headless world with a 1920 x 1080 screen; canvas units equal pixels.
class UiWorld : public kit::HeadlessWorld {
public:
    explicit UiWorld(glm::ivec2 screen = {1920, 1080}) {
        Screen::SetSize(screen.x, screen.y);
        InputFeed::SetScreenSize(screen);
    }

    GameObject& Canvas(Scene& scene) {
        GameObject& c = scene.CreateObject("Canvas");
        c.AddComponent<RectTransform>();
        // Needs the namespace, because inside this class the plain name means the method.
        c.AddComponent<ui::Canvas>();
        return c;
    }

    // Pointer down, one frame, up, one frame, at screen pixel p.
    void Click(glm::vec2 p, int id = 0) {
        InputFeed::PointerDown(id, p);
        Step();
        InputFeed::PointerUp(id, p);
        Step();
    }
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, int id = 0) {
        InputFeed::PointerDown(id, from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            // Starts one step along and ends exactly on `to`: with 4 steps from x 0 to 100 the
            // moves go to 25, 50, 75 and 100.
            InputFeed::PointerMove(id, from + (to - from) * (float(i) / float(steps)));
            Step();
        }
        InputFeed::PointerUp(id, to);
        Step();
    }
};

inline glm::vec2 CenterOf(const GameObject& o) { return FrameOf(o).screenRect().center(); }

}  // namespace mt::ui::test
