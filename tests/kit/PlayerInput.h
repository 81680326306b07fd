#pragma once
#include <stdexcept>
#include <string>

#include "kit/HeadlessWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace mt::kit {

// Input as a player gives it: events fed to the input module, a frame for each, so that the UI's
// own hit testing and focus decide who gets them. Needs platform_ui linked.
class PlayerInput {
public:
    explicit PlayerInput(HeadlessWorld& world) : world_(world) {}

    // The middle of a shown UI object on the screen; throws when it is missing or hidden.
    static glm::vec2 CentreOf(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        if (!o->activeInHierarchy()) throw std::runtime_error("not shown: " + path);
        return ui::FrameOf(*o).screenRect().center();
    }

    void Tap(glm::vec2 at) {
        InputFeed::PointerMove(0, at);
        InputFeed::PointerDown(0, at);
        world_.Step();
        InputFeed::PointerUp(0, at);
        world_.Step();
    }
    // A tap in the middle of the object: whatever is topmost there gets it.
    void TapOn(const std::string& path) { Tap(CentreOf(path)); }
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
    HeadlessWorld& world_;
};

}  // namespace mt::kit
