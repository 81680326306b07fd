/*
 * Implements the pointer-driven widgets: a shared pressed and tint state, with buttons, toggles
 * and sliders built on it. Presses, clicks and drags take effect only while IsInteractable holds,
 * and ApplyTint shows the state through the target graphic. Toggle and Slider each pass changes
 * through a Set that refreshes the visuals before it invokes onValueChanged. A ToggleGroup keeps
 * raw pointers to its members, so toggles must register with it and leave it before they die.
 */
#include "Selectable.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Text.h"
#include "platform/engine/GameObject.h"

namespace mt::ui {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // One enabled, non-interactable group on the way to the root blocks the widget, unless a
    // nearer group ignores its parents.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

// Interactability also depends on ancestor groups, so the tint is recomputed here and not just on
// pointer events.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    // Without this, a widget disabled while held would come back looking pressed.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // The order is the priority: disabled beats pressed, and pressed beats hovered.
    g->transitionTint = !IsInteractable() ? colors.disabledColor
                        : pressed_        ? colors.pressedColor
                        : hovered_        ? colors.highlightedColor
                                          : colors.normalColor;
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic = map.Remap(targetGraphic.get()); }

// ---- Button ----

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- ToggleGroup ----

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Toggle::Set would turn the last toggle back on while switching off is disallowed, so the
    // rule is lifted for the loop and then restored.
    allowSwitchOff = true;
    // Looping over a copy keeps the iterators valid if a callback changes the membership.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::Add(Toggle& t) {
    // Awake, SetGroup and RemapReferences can each add the same toggle, so duplicates are dropped
    // here.
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::Remove(Toggle& t) { std::erase(toggles_, &t); }

// Callers have `on` switched on beforehand; as long as it is a member, AnyTogglesOn holds during
// the nested Set calls and the others stay off.
void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t != &on && t->isOn()) t->Set(false, sendCallback);
}

// ---- Toggle ----

Toggle::Toggle(const Toggle& o)
    : Selectable(o), graphic(o.graphic), onValueChanged(o.onValueChanged), isOn_(o.isOn_), group_(o.group_) {}

// Also covers a toggle that joined without a later OnDestroy; removing it twice is harmless.
Toggle::~Toggle() {
    if (auto* g = group_.get()) g->Remove(*this);
}

// Leaves the old group before joining the new one. A toggle that arrives switched on in an enabled
// group turns the other members off, with callbacks.
void Toggle::SetGroup(ToggleGroup* group) {
    if (auto* old = group_.get()) old->Remove(*this);
    group_ = group;
    if (!group) return;
    group->Add(*this);
    // Joining a group that already has a toggle on keeps that one on.
    if (isOn_ && group->enabled()) group->NotifyToggleOn(*this, true);
}

Text* Toggle::label() const { return gameObject().GetComponentInChildren<Text>(true); }

void Toggle::Awake() {
    Selectable::Awake();
    if (auto* g = group_.get()) g->Add(*this);
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (auto* g = group_.get()) g->Remove(*this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic = map.Remap(graphic.get());
    // The copy joins the copied group, or the template's own group when the group lies outside it.
    if (auto* g = map.Remap(group_.get())) {
        group_ = g;
        g->Add(*this);
    }
}

void Toggle::Set(bool on, bool sendCallback) {
    if (isOn_ == on) return;
    const bool before = isOn_;
    isOn_ = on;
    if (ToggleGroup* g = group_.get(); g && g->enabled()) {
        // Switching off the only active toggle while allowSwitchOff is false puts isOn_ back to
        // true. That equals `before`, so no callback fires.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    ShowGraphic();
    if (isOn_ != before && sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->visibleAlpha = isOn_ ? 1.0f : 0.0f;
}

// ---- Slider ----

namespace {

// The result indexes a glm::vec2: 0 is x, 1 is y.
int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

}  // namespace

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    Set(value_, true);
    // Set returns early when the value still fits, but its position within the new range may
    // differ.
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, and min_ may lie above max_.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A descending range works: 8 in 10 to 0 gives -2 / -10 =
    // 0.2.
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::Set(float v, bool sendCallback) {
    v = Clamp(v);
    // Comparing after clamping means a drag past the end, or within one whole-number step, sends
    // no repeated callbacks.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(value_);
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamp(value_);
    UpdateVisuals();
}

// Moves anchors on the slider's axis only. At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when
// reversed, with the handle at 0.3 or 0.7.
void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction);
    const bool rev = Reversed(direction);
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[axis] = rev ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = rev ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = rev ? 1.0f - t : t;
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    // The area the handle (or the fill) moves in; the slider's own rectangle without either.
    const RectTransform* area = GetComponent<RectTransform>();
    // The part's parent is measured because the part itself moves with the value. The handle's
    // parent takes precedence over the fill's.
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (!part) continue;
        if (const Transform* p = part->transform().parent())
            if (auto* rt = p->gameObject().GetComponent<RectTransform>()) {
                area = rt;
                break;
            }
    }
    const UiFrame frame = area ? area->frame() : FrameOf(gameObject());
    const int axis = AxisOf(direction);
    const glm::vec2 local = frame.ToLocal(screen);
    const float extent = frame.local.size()[axis];
    if (extent <= 0.0f) return;
    // In an area from -50 to 50, a pointer at 30 gives 80 / 100 = 0.8, or 0.2 once reversed.
    float t = std::clamp((local[axis] - frame.local.min[axis]) / extent, 0.0f, 1.0f);
    if (Reversed(direction)) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

// Returns false for a step across the slider's axis or while not interactable, leaving the value
// alone.
bool Slider::OnMoveStep(glm::ivec2 step) {
    const int axis = AxisOf(direction);
    const int along = axis == 0 ? step.x : step.y;
    if (along == 0 || !IsInteractable()) return false;
    float amount = (max_ - min_) * 0.1f;
    // A range of 0 to 3 gives 0.3, which rounds to 0; the minimum of 1 keeps the step from doing
    // nothing.
    if (wholeNumbers) amount = std::max(1.0f, std::round(amount));
    SetValue(value_ + (Reversed(direction) ? -1.0f : 1.0f) * float(along) * amount);
    return true;
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect = map.Remap(fillRect.get());
    handleRect = map.Remap(handleRect.get());
}

}  // namespace mt::ui
