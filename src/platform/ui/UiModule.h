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
class Selectable;
class UiMesh;

// The current engine's UiModule::pointerTaken(), false without a UI.
bool PointerTakenByUi();
// Whether a modal panel is shown in the current engine: a screen's own keys (back) wait for it.
bool ModalPanelShown();

// Runs the UI each frame: at the start of the frame it turns the pointer and the touches into
// pointer events for the widgets, and in the Render phase it submits every canvas's triangles
// to the 2D overlay. Created by the first canvas that is enabled; needs no GL context.
//
// Pointer events go to the topmost graphic under the pointer that is a raycast target; the
// receiver is the nearest object, from that graphic's object up to its canvas, that carries an
// enabled Behaviour, and each of its enabled Behaviours gets the event. Up and click go to the
// object that got the down; click only when the pointer is released over that same object.
// Drag goes to it whenever the pointer moves while held.
//
// While a Modal panel is shown, only what lies inside the topmost one is hit or focused.
//
// Keyboard and gamepad: one navigable, interactable widget holds the focus. The arrows, the
// d-pad and the left stick move it to the nearest widget in that direction (a focused slider
// takes Left/Right as value steps), Tab and Shift+Tab go through them in reading order, and
// Enter, Space or the gamepad's A press it. A panel starts on its `mainAction` (else on its first
// widget) and, when it closes, the focus goes back to where it was before; a panel opened again
// starts afresh. The focus look (a frame around the widget) shows once a key was used and hides
// again at the next pointer press.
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
    // Whether the latest press went to an interactable widget or was stopped by a modal panel:
    // the world under the UI (map markers, a tap to start, touch steering) must not take it too.
    bool pointerTaken() const { return pointerTaken_; }
    // Whether a Modal panel is shown now.
    bool HasModal() const;

    Selectable* focused() const { return focus_.get(); }
    bool focusVisible() const { return focusVisible_; }
    // Gives the focus to a widget (a scene that opens a panel by code may pick its widget).
    void SetFocus(Selectable* s);
    // Whether the player can reach the widget now: shown, interactable, not under a modal panel.
    bool Reachable(const Selectable& s) const;
    // Presses the widget as a tap in its middle would (a key shortcut, Enter on the focus).
    void Press(Selectable& s);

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
    struct Widget {
        Selectable* selectable;
        UiFrame frame;
        bool usable;   // raycastable and not faded out
    };
    struct Collection {
        std::vector<Entry> entries;
        std::vector<Widget> widgets;
        GameObject* modal = nullptr;   // the topmost shown Modal
    };
    void Collect(Collection& out) const;
    void CollectNode(GameObject& object, const UiFrame& parentFrame, bool isRoot, float alpha, bool raycastable,
                     Collection& out) const;
    Graphic* RaycastIn(const Collection& c, glm::vec2 screen) const;
    GameObject* ReceiverOf(const Graphic* graphic) const;
    void ProcessPointer(int id, glm::vec2 position, bool down, bool held, bool up);
    void ProcessPointers();
    void Focus(Selectable* s);
    void UpdateHover(const Collection& c);
    void Navigate(const Collection& c);
    std::vector<Widget> Focusable(const Collection& c) const;
    Selectable* DefaultFocus(const std::vector<Widget>& widgets) const;
    void Submit(Selectable& s, const UiFrame& frame);
    void DrawFocus(UiMesh& mesh, const Collection& c) const;

    struct PointerState {
        Handle<GameObject> target;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    std::vector<Handle<Canvas>> canvases_;
    std::map<int, PointerState> pointers_;
    bool pointerTaken_ = false;
    Handle<Selectable> hover_;
    Handle<Selectable> focus_;
    bool focusVisible_ = false;
    bool keysInUse_ = false;   // a key went down since the last pointer press
    bool playerMoved_ = false;   // the focus was moved by key in the panel now on top
    // The panel the focus is in (empty: the screen itself) and where it was in panels left.
    Handle<GameObject> scope_;
    bool scopeIsRoot_ = true;
    struct Remembered {
        Handle<GameObject> scope;   // empty for the screen itself
        bool root;
        Handle<Selectable> focus;
    };
    std::vector<Remembered> remembered_;
    std::size_t lastBatches_ = 0, lastVertices_ = 0, lastEntries_ = 0;
};

}  // namespace mt::ui
