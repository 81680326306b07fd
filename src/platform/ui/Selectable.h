#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "Graphic.h"
#include "UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {

class Text;

// Colours a widget's target graphic takes as a tint over its own colour.
struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.86f, 0.95f, 0.78f, 1.0f};   // under the mouse
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the widgets the player presses. A widget that is not interactable, or lies below a
// CanvasGroup that is not, ignores the pointer.
//
// The UI module also moves a keyboard and gamepad focus between the shown widgets (see
// UiModule): `navigable` widgets take it, and a panel's `mainAction` has it when it opens.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;   // tinted by `colors`; the Graphic on the same object if unset
    ColorBlock colors;
    // False for widgets whose keys belong to the scene (the map's markers, the steering in a level).
    bool navigable = true;
    bool mainAction = false;

    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    bool focused() const { return focused_; }

    // Enter, Space or the gamepad's A while focused. Buttons and toggles are pressed as a click
    // presses them (the UI module sends the pointer events); this is for widgets that differ.
    virtual bool SubmitsAsClick() const { return true; }
    // An arrow step while focused; true when the widget used it (a slider's value).
    virtual bool OnMoveStep(glm::ivec2) { return false; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o)
        : Behaviour(o), interactable(o.interactable), targetGraphic(o.targetGraphic), colors(o.colors) {}
    void ApplyTint();

private:
    friend class UiModule;
    bool pressed_ = false;
    bool hovered_ = false;
    bool focused_ = false;
};

class Button : public Selectable {
    MT_COMPONENT(Button)
public:
    Button() = default;
    Button(const Button&) = default;

    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData&) override;
};

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Component {
    MT_COMPONENT(ToggleGroup)
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Component(o), allowSwitchOff(o.allowSwitchOff) {}

    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Add(Toggle& t);
    void Remove(Toggle& t);
    // `t` went on: every other toggle goes off first (raising its change), then `t`'s change.
    void NotifyToggleOn(Toggle& t, bool sendCallback);
    std::vector<Toggle*> toggles_;
};

// An on/off switch. Its `graphic` (the check mark) shows while it is on. A click flips it, except
// that a toggle of a group that does not allow switching off stays on when clicked.
class Toggle : public Selectable {
    MT_COMPONENT(Toggle)
public:
    Toggle() = default;
    Toggle(const Toggle& o);
    ~Toggle() override;

    Handle<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes, as a click does.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);
    // The first Text below the toggle: its caption.
    Text* label() const;

    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData&) override;
    void RemapReferences(const CloneMap& map) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool sendCallback);
    void ShowGraphic();
    bool isOn_ = false;
    Handle<ToggleGroup> group_;
};

// A value between minValue and maxValue, shown by stretching `fillRect` and moving `handleRect`;
// pressing or dragging sets it from the pointer.
class Slider : public Selectable {
    MT_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider&) = default;

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Keep the value inside the range, raising a change when it has to move.
    void SetMinValue(float v) { SetRange(v, max_); }
    void SetMaxValue(float v) { SetRange(min_, v); }
    void SetRange(float min, float max);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void RemapReferences(const CloneMap& map) override;
    bool SubmitsAsClick() const override { return false; }
    // Along its own axis: a tenth of the range per step (one whole number at least).
    bool OnMoveStep(glm::ivec2 step) override;

private:
    void Set(float v, bool sendCallback);
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 screen);
    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
};

}  // namespace mt::ui
