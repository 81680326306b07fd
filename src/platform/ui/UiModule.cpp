#include "UiModule.h"

#include <algorithm>

#include "Canvas.h"
#include "Font.h"
#include "Graphic.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Overlay2D.h"
#include "Selectable.h"

namespace mt::ui {

bool PointerTakenByUi() {
    if (!Engine::HasCurrent()) return false;
    const UiModule* ui = Engine::Current().FindModule<UiModule>();
    return ui && ui->pointerTaken();
}

bool ModalPanelShown() {
    if (!Engine::HasCurrent()) return false;
    const UiModule* ui = Engine::Current().FindModule<UiModule>();
    return ui && ui->HasModal();
}

void UiModule::Register(Canvas& canvas) {
    Unregister(canvas);
    canvases_.emplace_back(&canvas);
}

void UiModule::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

void UiModule::CollectNode(GameObject& object, const UiFrame& parentFrame, bool isRoot, float alpha,
                           bool raycastable, Collection& out) const {
    // One pass over the components: this runs for every element every frame.
    const RectTransform* rect = nullptr;
    const std::size_t firstGraphic = out.entries.size();
    const std::size_t firstWidget = out.widgets.size();
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (g->enabled()) out.entries.push_back({g, {}, 0.0f, g->raycastTarget});
        } else if (auto* s = dynamic_cast<Selectable*>(comp)) {
            out.widgets.push_back({s, {}, false});
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rect = r;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (!group->enabled()) continue;
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            if (!group->blocksRaycasts) raycastable = false;
        } else if (auto* ray = dynamic_cast<GraphicRaycaster*>(comp)) {
            if (!ray->enabled()) raycastable = false;
        } else if (auto* modal = dynamic_cast<Modal*>(comp)) {
            if (modal->enabled()) out.modal = &object;
        }
    }
    const UiFrame frame =
        isRoot ? parentFrame : ChildFrame(parentFrame, rect, glm::vec2(object.transform().localScale()));
    for (std::size_t i = firstGraphic; i < out.entries.size(); ++i) {
        out.entries[i].frame = frame;
        out.entries[i].alpha = alpha;
        out.entries[i].raycastable = out.entries[i].raycastable && raycastable;
    }
    for (std::size_t i = firstWidget; i < out.widgets.size(); ++i) {
        out.widgets[i].frame = frame;
        out.widgets[i].usable = raycastable && alpha > 0.0f;
    }
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.destroyed()) continue;
        CollectNode(o, frame, false, alpha, raycastable, out);
    }
}

void UiModule::Collect(Collection& out) const {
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
    Collection c;
    Collect(c);
    return RaycastIn(c, screen);
}

Graphic* UiModule::RaycastIn(const Collection& c, glm::vec2 screen) const {
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        if (c.modal && !it->graphic->transform().IsChildOf(c.modal->transform())) continue;
        if (it->raycastable && it->graphic->Raycast(screen, it->frame)) return it->graphic;
    }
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
        Collection c;
        Collect(c);
        GameObject* target = ReceiverOf(RaycastIn(c, pos));
        st.target = target;
        // A press beside a modal panel is the panel's too: nothing under it may take it. A widget
        // that takes no press (a gauge) leaves it to what lies beneath.
        const Selectable* widget = target ? target->GetComponent<Selectable>() : nullptr;
        pointerTaken_ = (widget && widget->interactable) || c.modal;
        focusVisible_ = false;
        keysInUse_ = false;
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
    ProcessPointers();
    // Pointer events may have changed the tree; hover and focus then look at it as it is now,
    // in one walk (a changed tint is all hover changes). Render walks it again after the
    // frame's updates, which show, hide and destroy things.
    Collection c;
    c.entries.reserve(lastEntries_);
    Collect(c);
    UpdateHover(c);
    Navigate(c);
}

void UiModule::ProcessPointers() {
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
    Collection c;
    c.entries.reserve(lastEntries_);
    Collect(c);
    lastEntries_ = c.entries.size();
    UiMesh mesh;
    mesh.Reserve(lastVertices_);
    for (const Entry& e : c.entries) {
        if (e.alpha <= 0.0f) continue;
        glm::vec4 color = e.graphic->drawColor();
        color.a *= e.alpha;
        if (color.a <= 0.0f) continue;
        e.graphic->Populate(mesh, e.frame, color);
    }
    DrawFocus(mesh, c);
    GlyphAtlas::Instance().Flush();
    lastBatches_ = mesh.batches().size();
    lastVertices_ = mesh.vertexCount();
    for (auto& b : mesh.batches()) Overlay2D::Submit(std::move(b));
}

// ---- focus

bool UiModule::HasModal() const {
    Collection c;
    Collect(c);
    return c.modal != nullptr;
}

std::vector<UiModule::Widget> UiModule::Focusable(const Collection& c) const {
    std::vector<Widget> out;
    for (const Widget& w : c.widgets) {
        if (!w.usable || !w.selectable->navigable || !w.selectable->IsInteractable()) continue;
        if (c.modal && !w.selectable->transform().IsChildOf(c.modal->transform())) continue;
        out.push_back(w);
    }
    // Reading order: rows from the top, left to right inside a row.
    std::stable_sort(out.begin(), out.end(), [](const Widget& a, const Widget& b) {
        const glm::vec2 pa = a.frame.screenRect().center(), pb = b.frame.screenRect().center();
        const float row = 0.25f * std::min(a.frame.screenRect().height(), b.frame.screenRect().height());
        if (std::abs(pa.y - pb.y) > row) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

Selectable* UiModule::DefaultFocus(const std::vector<Widget>& widgets) const {
    for (const Widget& w : widgets)
        if (w.selectable->mainAction) return w.selectable;
    return widgets.empty() ? nullptr : widgets.front().selectable;
}

void UiModule::SetFocus(Selectable* s) {
    Focus(s);
    playerMoved_ = true;
}

void UiModule::Focus(Selectable* s) {
    if (Selectable* old = focus_.get()) old->focused_ = false;
    focus_ = s;
    if (s) s->focused_ = true;
}

void UiModule::Submit(Selectable& s, const UiFrame& frame) {
    if (!s.SubmitsAsClick()) return;
    // As a tap in its middle: every behaviour on the widget (a switch's picture, a click sound)
    // answers as it does to the pointer.
    const glm::vec2 at = frame.screenRect().center();
    const PointerEventData e{-2, at, at, glm::vec2(0.0f)};
    GameObject* target = &s.gameObject();
    Deliver(target, &Behaviour::OnPointerDown, e);
    Deliver(target, &Behaviour::OnPointerUp, e);
    Deliver(target, &Behaviour::OnPointerClick, e);
}

bool UiModule::Reachable(const Selectable& s) const {
    Collection c;
    Collect(c);
    for (const Widget& w : c.widgets)
        if (w.selectable == &s)
            return w.usable && s.IsInteractable() && (!c.modal || s.transform().IsChildOf(c.modal->transform()));
    return false;
}

void UiModule::Press(Selectable& s) {
    Submit(s, FrameOf(s.gameObject()));
}

void UiModule::Navigate(const Collection& c) {
    const std::vector<Widget> widgets = Focusable(c);
    auto find = [&](const Selectable* s) {
        return std::find_if(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.selectable == s; });
    };

    // A panel came up or went away: keep where the focus was, and go back to where it was in
    // the panel now on top, if that is still there.
    for (int k = 0; k < int(Key::Count) && !keysInUse_; ++k) keysInUse_ = Input::GetKeyDown(Key(k));
    const bool root = c.modal == nullptr;
    if (root != scopeIsRoot_ || (!root && scope_.get() != c.modal)) {
        // A panel that came up after a key (photo, map view; maybe frames later) shows the focus.
        if (keysInUse_) focusVisible_ = true;
        std::erase_if(remembered_, [&](const Remembered& r) {
            return (r.root && scopeIsRoot_) || (!r.root && (!r.scope || r.scope.get() == scope_.get()));
        });
        remembered_.push_back({scope_, scopeIsRoot_, focus_});
        Selectable* back = nullptr;
        for (const Remembered& r : remembered_)
            if (r.root == root && (root || r.scope.get() == c.modal)) back = r.focus.get();
        // Back on the screen itself every panel has closed: each one opens afresh on its main
        // action next time (Enter on a pause menu opened again must not restart the level).
        if (root) std::erase_if(remembered_, [](const Remembered& r) { return !r.root; });
        scope_ = c.modal;
        scopeIsRoot_ = root;
        const bool restored = back && find(back) != widgets.end();
        Focus(restored ? back : DefaultFocus(widgets));
        playerMoved_ = restored;
    } else if (find(focus_.get()) == widgets.end()) {
        // What had the focus went away (a new scene, a hidden button): start afresh.
        Focus(DefaultFocus(widgets));
        playerMoved_ = false;
    } else if (!playerMoved_) {
        // A main action shown a little after its panel (behind an animation) still gets the focus
        // the panel started with, as long as the player has not moved it.
        if (Selectable* main = DefaultFocus(widgets); main && main->mainAction && main != focus_.get()) Focus(main);
    }
    // A panel opened or closed by key (back, pause) shows where the focus went.
    if (Input::GetKeyDown(Key::Back) || Input::GetKeyDown(Key::P)) focusVisible_ = true;
    if (widgets.empty()) return;

    auto current = find(focus_.get());
    const bool submit = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space);
    const bool tab = Input::GetKeyDown(Key::Tab);
    const glm::ivec2 step = Input::navigation();
    if (!submit && !tab && step == glm::ivec2(0)) return;
    const bool wasVisible = focusVisible_;
    focusVisible_ = true;
    if (current == widgets.end()) return;

    if (submit) {
        Submit(*current->selectable, current->frame);
        return;
    }
    playerMoved_ = true;
    if (tab) {
        const std::ptrdiff_t n = std::ptrdiff_t(widgets.size()), i = current - widgets.begin();
        const std::ptrdiff_t next = Input::GetKey(Key::Shift) ? (i + n - 1) % n : (i + 1) % n;
        Focus(widgets[std::size_t(next)].selectable);
        return;
    }
    // The first arrow only shows where the focus is; a slider takes its own axis.
    if (!wasVisible) return;
    if (current->selectable->OnMoveStep(step)) return;
    const glm::vec2 dir = glm::normalize(glm::vec2(step));
    const glm::vec2 from = current->frame.screenRect().center();
    const Widget* best = nullptr;
    float bestScore = 0.0f;
    for (const Widget& w : widgets) {
        if (w.selectable == current->selectable) continue;
        const glm::vec2 d = w.frame.screenRect().center() - from;
        const float along = glm::dot(d, dir);
        if (along <= 1.0f) continue;
        // Straight ahead first: sideways distance weighs double.
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = &w;
            bestScore = score;
        }
    }
    if (best) Focus(best->selectable);
}

void UiModule::UpdateHover(const Collection& c) {
    Selectable* now = nullptr;
    // Only a mouse hovers; a finger is over something only while it presses.
    if (Input::mousePresent() && Input::touchCount() == 0)
        if (GameObject* o = ReceiverOf(RaycastIn(c, Input::pointerPosition()))) now = o->GetComponent<Selectable>();
    if (now == hover_.get()) return;
    if (Selectable* old = hover_.get()) {
        old->hovered_ = false;
        old->ApplyTint();
    }
    hover_ = now;
    if (now) {
        now->hovered_ = true;
        now->ApplyTint();
    }
}

void UiModule::DrawFocus(UiMesh& mesh, const Collection& c) const {
    if (!focusVisible_) return;
    const Selectable* s = focus_.get();
    if (!s) return;
    for (const Widget& w : c.widgets) {
        if (w.selectable != s || !w.usable) continue;
        // A light frame with a dark edge inside, so it reads on the pale panels and on the meadow.
        const float px = std::max(3.0f, 8.0f * w.frame.canvasScale);
        Rect r = w.frame.screenRect();
        // A slider's knob stands out of its track: the frame goes round both.
        if (const auto* slider = dynamic_cast<const Slider*>(s))
            if (const RectTransform* knob = slider->handleRect.get()) {
                const Rect k = knob->screenRect();
                r.min = glm::min(r.min, k.min);
                r.max = glm::max(r.max, k.max);
            }
        r.min -= glm::vec2(2.0f * px);
        r.max += glm::vec2(2.0f * px);
        mesh.Use(nullptr, false);
        auto frame = [&](Rect b, float t, glm::vec4 colour) {
            const glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
            mesh.Rect(b.min, {b.max.x, b.min.y + t}, uv, colour);
            mesh.Rect({b.min.x, b.max.y - t}, b.max, uv, colour);
            mesh.Rect({b.min.x, b.min.y + t}, {b.min.x + t, b.max.y - t}, uv, colour);
            mesh.Rect({b.max.x - t, b.min.y + t}, {b.max.x, b.max.y - t}, uv, colour);
        };
        frame(r, px, {1.0f, 0.84f, 0.22f, 1.0f});
        frame({r.min + glm::vec2(px), r.max - glm::vec2(px)}, 0.6f * px, {0.23f, 0.14f, 0.05f, 0.9f});
        return;
    }
}

}  // namespace mt::ui
