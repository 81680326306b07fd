#include "UiModule.h"

#include <algorithm>

#include "Canvas.h"
#include "Font.h"
#include "Graphic.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Overlay2D.h"

namespace mt::ui {

void UiModule::Register(Canvas& canvas) {
    Unregister(canvas);
    canvases_.emplace_back(&canvas);
}

void UiModule::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

void UiModule::CollectNode(GameObject& object, const UiFrame& parentFrame, bool isRoot, float alpha,
                           bool raycastable, std::vector<Entry>& out) const {
    // One pass over the components: this runs for every element every frame.
    const RectTransform* rect = nullptr;
    const std::size_t firstGraphic = out.size();
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (g->enabled()) out.push_back({g, {}, 0.0f, g->raycastTarget});
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rect = r;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (!group->enabled()) continue;
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            if (!group->blocksRaycasts) raycastable = false;
        } else if (auto* ray = dynamic_cast<GraphicRaycaster*>(comp)) {
            if (!ray->enabled()) raycastable = false;
        }
    }
    const UiFrame frame =
        isRoot ? parentFrame : ChildFrame(parentFrame, rect, glm::vec2(object.transform().localScale()));
    for (std::size_t i = firstGraphic; i < out.size(); ++i) {
        out[i].frame = frame;
        out[i].alpha = alpha;
        out[i].raycastable = out[i].raycastable && raycastable;
    }
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.destroyed()) continue;
        CollectNode(o, frame, false, alpha, raycastable, out);
    }
}

void UiModule::Collect(std::vector<Entry>& out) const {
    std::vector<Canvas*> roots;
    for (const auto& h : canvases_) {
        Canvas* c = h.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) CollectNode(c->gameObject(), c->rootFrame(), true, 1.0f, true, out);
}

Graphic* UiModule::Raycast(glm::vec2 screen) const {
    std::vector<Entry> entries;
    Collect(entries);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->raycastable && it->graphic->Raycast(screen, it->frame)) return it->graphic;
    return nullptr;
}

GameObject* UiModule::ReceiverOf(const Graphic* graphic) const {
    if (!graphic) return nullptr;
    for (Transform* t = &graphic->transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        for (Behaviour* b : o.GetComponents<Behaviour>())
            if (b->isActiveAndEnabled()) return &o;
        if (auto* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

GameObject* UiModule::PointerTarget(glm::vec2 screen) const { return ReceiverOf(Raycast(screen)); }

namespace {

using Handler = void (Behaviour::*)(const PointerEventData&);

void Deliver(GameObject* target, Handler handler, const PointerEventData& e) {
    if (!target) return;
    Handle<GameObject> alive(target);
    std::vector<Handle<Behaviour>> receivers;
    for (Behaviour* b : target->GetComponents<Behaviour>()) receivers.emplace_back(b);
    for (auto& h : receivers) {
        if (!alive || !alive->activeInHierarchy()) return;   // a handler may hide its own object
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled()) (b->*handler)(e);
    }
}

}  // namespace

void UiModule::ProcessPointer(int id, glm::vec2 pos, bool down, bool held, bool up) {
    if (down) {
        PointerState st;
        st.pressPosition = st.lastPosition = pos;
        GameObject* target = PointerTarget(pos);
        st.target = target;
        pointers_[id] = st;
        Deliver(target, &Behaviour::OnPointerDown, {id, pos, pos, glm::vec2(0.0f)});
    }
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // A press whose object was hidden or destroyed is over: no drag, up or click reaches it later,
    // even if it is shown again before the release.
    if (GameObject* t = it->second.target.get(); !t || !t->activeInHierarchy()) {
        it->second.target = nullptr;
    }
    if (!down && (held || up) && pos != it->second.lastPosition) {
        const glm::vec2 delta = pos - it->second.lastPosition;
        it->second.lastPosition = pos;
        GameObject* target = it->second.target.get();
        if (target && target->activeInHierarchy())
            Deliver(target, &Behaviour::OnDrag, {id, pos, it->second.pressPosition, delta});
        it = pointers_.find(id);   // a handler may have pressed or released pointers
        if (it == pointers_.end()) return;
    }
    if (up || !held) {
        const PointerState st = it->second;
        pointers_.erase(it);
        GameObject* target = st.target.get();
        if (!target || !target->activeInHierarchy()) return;
        const PointerEventData e{id, pos, st.pressPosition, glm::vec2(0.0f)};
        Deliver(target, &Behaviour::OnPointerUp, e);
        // A release that merely vanished (no up reported) is not a click.
        if (up && PointerTarget(pos) == target)
            Deliver(target, &Behaviour::OnPointerClick, e);
    }
}

void UiModule::BeginFrame() {
    // The renderer clears what it drew; without one (headless) last frame's overlay goes here,
    // after tests had the whole frame to look at it.
    Overlay2D::Clear();

    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches()) {
            const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A touch that ends without ever having been seen began this same frame: a quick tap.
            const bool began = t.phase == TouchPhase::Began || (ended && !pointers_.count(t.fingerId));
            ProcessPointer(t.fingerId, t.position, began, !ended, ended && t.phase == TouchPhase::Ended);
            if (ended && t.phase == TouchPhase::Canceled) pointers_.erase(t.fingerId);
        }
        // Fingers that vanished without an end.
        for (auto it = pointers_.begin(); it != pointers_.end();) {
            const auto& all = Input::touches();
            const bool present =
                std::any_of(all.begin(), all.end(), [&](const Touch& t) { return t.fingerId == it->first; });
            it = present ? std::next(it) : pointers_.erase(it);
        }
        return;
    }
    const bool down = Input::GetPointerDown(), up = Input::GetPointerUp();
    const bool held = Input::GetPointer();
    if (down || up || held || !pointers_.empty()) {
        // Touches that all ended last frame leave their states behind; the mouse is id -1.
        for (auto it = pointers_.begin(); it != pointers_.end();) it = it->first != -1 ? pointers_.erase(it) : std::next(it);
        ProcessPointer(-1, Input::pointerPosition(), down, held, up);
    }
}

void UiModule::Render() {
    std::vector<Entry> entries;
    entries.reserve(lastEntries_);
    Collect(entries);
    lastEntries_ = entries.size();
    UiMesh mesh;
    mesh.Reserve(lastVertices_);
    for (const Entry& e : entries) {
        if (e.alpha <= 0.0f) continue;
        glm::vec4 color = e.graphic->drawColor();
        color.a *= e.alpha;
        if (color.a <= 0.0f) continue;
        e.graphic->Populate(mesh, e.frame, color);
    }
    GlyphAtlas::Instance().Flush();
    lastBatches_ = mesh.batches().size();
    lastVertices_ = mesh.vertexCount();
    for (auto& b : mesh.batches()) Overlay2D::Submit(std::move(b));
}

}  // namespace mt::ui
