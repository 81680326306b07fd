#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "kit/HeadlessWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace mt::kit {

// Input as a player gives it: events fed to the input module, a frame for each, so that the UI's
// own hit testing and focus decide who gets them. Needs platform_ui linked.
class PlayerInput {
public:
    explicit PlayerInput(HeadlessWorld& world) : world_(world) {}

    // The middle of a shown UI object on the screen; throws when it is missing or hidden.
    static glm::vec2 CentreOf(const std::string& path) { return CentreOf(Find(path)); }
    static glm::vec2 CentreOf(const GameObject& o) {
        if (!o.activeInHierarchy()) throw std::runtime_error("not shown: " + o.name());
        return ui::FrameOf(o).screenRect().center();
    }

    void Tap(glm::vec2 at) {
        InputFeed::PointerMove(0, at);
        InputFeed::PointerDown(0, at);
        world_.Step();
        InputFeed::PointerUp(0, at);
        world_.Step();
    }
    // A press at `from`, moved to `to` in a few frames and released there.
    void Drag(glm::vec2 from, glm::vec2 to, int moves = 4) {
        InputFeed::PointerMove(0, from);
        InputFeed::PointerDown(0, from);
        world_.Step();
        for (int i = 1; i <= moves; ++i) {
            InputFeed::PointerMove(0, from + (to - from) * (float(i) / float(moves)));
            world_.Step();
        }
        InputFeed::PointerUp(0, to);
        world_.Step();
    }
    // A tap in the middle of the object: whatever is topmost there gets it.
    void TapOn(const std::string& path) { Tap(CentreOf(path)); }
    // The middle of a widget the player means to press: throws when it is off the screen or
    // something else lies on top there (a panel over it, a modal beside it), so a test that
    // presses it fails when the player could not.
    glm::vec2 AimAt(const GameObject& widget) {
        const glm::vec2 at = CentreOf(widget);
        if (at.x < 0.0f || at.y < 0.0f || at.x >= float(Screen::width()) || at.y >= float(Screen::height()))
            throw std::runtime_error("off the screen: " + widget.name());
        auto* uiModule = world_.engine().FindModule<ui::UiModule>();
        const GameObject* hit = uiModule ? uiModule->PointerTarget(at) : nullptr;
        if (hit != &widget)
            throw std::runtime_error("cannot reach " + widget.name() + ": a press there goes to " +
                                     (hit ? hit->name() : std::string("nothing")));
        return at;
    }
    glm::vec2 AimAt(const std::string& path) { return AimAt(Find(path)); }
    void Press(const GameObject& widget) { Tap(AimAt(widget)); }
    void Press(const std::string& path) { Press(Find(path)); }
    void Key(mt::Key key) {
        InputFeed::KeyDown(key);
        world_.Step();
        InputFeed::KeyUp(key);
        world_.Step();
    }
    void Pad(PadButton button) {
        InputFeed::PadButtonDown(button);
        world_.Step();
        InputFeed::PadButtonUp(button);
        world_.Step();
    }

private:
    static GameObject& Find(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    HeadlessWorld& world_;
};

// Something a player does, as a value for tables of cases.
using Action = std::function<void(PlayerInput&)>;
inline Action Pressing(mt::Key key) { return [key](PlayerInput& in) { in.Key(key); }; }
inline Action Pressing(PadButton button) { return [button](PlayerInput& in) { in.Pad(button); }; }
// A row of such a table: what the player does, and how the test names it.
struct NamedAction {
    const char* name;
    Action act;
};

}  // namespace mt::kit
