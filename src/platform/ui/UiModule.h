#pragma once
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"

namespace mt {
class GameObject;
}

namespace mt::ui {

class Canvas;
class Graphic;

// Runs the UI each frame: at the start of the frame it turns the pointer and the touches into
// pointer events for the widgets, and in the Render phase it submits every canvas's triangles
// to the 2D overlay. Created by the first canvas that is enabled; needs no GL context.
//
// Pointer events go to the topmost graphic under the pointer that is a raycast target; the
// receiver is the nearest object, from that graphic's object up to its canvas, that carries an
// enabled Behaviour, and each of its enabled Behaviours gets the event. Up and click go to the
// object that got the down; click only when the pointer is released over that same object.
// Drag goes to it whenever the pointer moves while held.
class UiModule : public EngineModule {
public:
    // After input has been read (pointer events), before the renderer draws the overlay.
    static constexpr int kOrder = 900;

    void BeginFrame() override;
    void Render() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // The topmost graphic that takes the pointer at a screen point, or nullptr.
    Graphic* Raycast(glm::vec2 screen) const;
    // The object a press at this point is delivered to, or nullptr.
    GameObject* PointerTarget(glm::vec2 screen) const;

    // The last Render's output.
    std::size_t lastBatchCount() const { return lastBatches_; }
    std::size_t lastVertexCount() const { return lastVertices_; }

private:
    struct Entry {
        Graphic* graphic;
        UiFrame frame;
        float alpha;
        bool raycastable;
    };
    void Collect(std::vector<Entry>& out) const;
    void CollectNode(GameObject& object, const UiFrame& parentFrame, bool isRoot, float alpha, bool raycastable,
                     std::vector<Entry>& out) const;
    GameObject* ReceiverOf(const Graphic* graphic) const;
    void ProcessPointer(int id, glm::vec2 position, bool down, bool held, bool up);

    struct PointerState {
        Handle<GameObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    std::vector<Handle<Canvas>> canvases_;
    std::map<int, PointerState> pointers_;
    std::size_t lastBatches_ = 0, lastVertices_ = 0, lastEntries_ = 0;
};

}  // namespace mt::ui
