/*
 * Turns input events into one snapshot per frame and answers questions about it. InputFeed's calls
 * pack their arguments into an InputEvent and enqueue it on the current engine's InputModule.
 * BeginFrame then clears the last frame's edges, applies the new events in order and rebuilds the
 * touch list and navigation step. Input's getters read that module, so event-driven state holds
 * still between BeginFrame calls, while SetAxis and the other Input setters take effect at once.
 * The text form of an event lets a stream be written down and parsed back.
 */
#include "Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "InputModule.h"

namespace mt {

namespace {

// Null when no engine is current or when it has no such module, so callers must test the result
// before reading from it.
InputModule* State() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().FindModule<InputModule>();
}

// An event sent while no engine is current is dropped, not kept for a later one.
void Feed(const InputEvent& e) {
    if (Engine::HasCurrent()) Engine::Current().Module<InputModule>().Enqueue(e);
}

// Indexed by int(Key), so the order must follow the enum. The assert below catches a missing name
// but not two swapped ones. The names are also written into event text, so renaming one stops
// older text from parsing.
const char* const kKeyNames[] = {"Back", "Enter", "Space", "Left", "Right", "Up", "Down", "W", "A",
                                 "S",    "D",     "Q",     "E",    "F11",   "P",  "M",    "Tab", "Shift", "C", "F3"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == std::size_t(Key::Count));

// Gives -1, 0 or 1. Two keys for the same side count once and opposite sides cancel: Right and D
// together give 1, and adding Left brings it to 0.
float KeyAxis(const InputModule& s, Key neg1, Key neg2, Key pos1, Key pos2) {
    auto k = [&](Key key) { return s.keys[int(key)] ? 1.0f : 0.0f; };
    return std::clamp(k(pos1) + k(pos2), 0.0f, 1.0f) - std::clamp(k(neg1) + k(neg2), 0.0f, 1.0f);
}

// Same contract as kKeyNames: enum order, and part of the event text.
const char* const kPadNames[] = {"A", "B", "X", "Y", "Back", "Start", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
static_assert(sizeof(kPadNames) / sizeof(kPadNames[0]) == std::size_t(PadButton::Count));

}  // namespace

// Apply sends pad presses through this mapping, so game code that reads keys needs no gamepad
// case. Key::Count tells the caller to ignore the button.
Key KeyOfPadButton(PadButton b) {
    switch (b) {
        case PadButton::A: return Key::Enter;
        case PadButton::B:
        case PadButton::Back: return Key::Back;
        case PadButton::Start: return Key::P;
        case PadButton::X: return Key::M;
        case PadButton::Y: return Key::C;
        case PadButton::DpadUp: return Key::Up;
        case PadButton::DpadDown: return Key::Down;
        case PadButton::DpadLeft: return Key::Left;
        case PadButton::DpadRight: return Key::Right;
        default: return Key::Count;
    }
}

// Out-of-range values, Count included, give "?", which PadButtonFromName does not accept.
const char* PadButtonName(PadButton b) {
    return int(b) >= 0 && b < PadButton::Count ? kPadNames[int(b)] : "?";
}

// Exact, case-sensitive match: "DpadUp" is found, "dpadup" is not.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (name == kPadNames[i]) return PadButton(i);
    return std::nullopt;
}

const char* KeyName(Key key) { return int(key) >= 0 && key < Key::Count ? kKeyNames[int(key)] : "?"; }

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < int(Key::Count); ++i)
        if (name == kKeyNames[i]) return Key(i);
    return std::nullopt;
}

// ---- text form of events (recordings) ----

std::string InputEvent::ToText() const {
    // The longest form is a short word and three numbers of at most about 15 characters each, well
    // inside the buffer.
    char buf[160];
    auto g = [](float f) { return double(f); };
    switch (type) {
        // Nine significant digits are enough for a float to come back with the same value after
        // parsing, so a replayed position matches the recorded one.
        case Type::PointerDown: std::snprintf(buf, sizeof buf, "down %d %.9g %.9g", id, g(value.x), g(value.y)); break;
        case Type::PointerMove: std::snprintf(buf, sizeof buf, "move %d %.9g %.9g", id, g(value.x), g(value.y)); break;
        case Type::PointerUp: std::snprintf(buf, sizeof buf, "up %d %.9g %.9g", id, g(value.x), g(value.y)); break;
        case Type::KeyDown: std::snprintf(buf, sizeof buf, "key_down %s", KeyName(key)); break;
        case Type::KeyUp: std::snprintf(buf, sizeof buf, "key_up %s", KeyName(key)); break;
        case Type::Tilt:
            std::snprintf(buf, sizeof buf, "tilt %.9g %.9g %.9g", g(value.x), g(value.y), g(value.z));
            break;
        // Sizes are written as whole numbers because FromText reads them back into ints.
        case Type::Screen: std::snprintf(buf, sizeof buf, "screen %d %d", int(value.x), int(value.y)); break;
        case Type::Gamepad: std::snprintf(buf, sizeof buf, "gamepad %d", id); break;
        case Type::Stick: std::snprintf(buf, sizeof buf, "stick %.9g %.9g", g(value.x), g(value.y)); break;
        case Type::Sensors: std::snprintf(buf, sizeof buf, "sensors %d %d", int(value.x), int(value.y)); break;
        case Type::Wheel: std::snprintf(buf, sizeof buf, "wheel %.9g", g(value.y)); break;
        case Type::TouchScreen: std::snprintf(buf, sizeof buf, "touchscreen %d", id); break;
        case Type::PadDown: std::snprintf(buf, sizeof buf, "pad_down %s", PadButtonName(PadButton(id))); break;
        case Type::PadUp: std::snprintf(buf, sizeof buf, "pad_up %s", PadButtonName(PadButton(id))); break;
    }
    return buf;
}

// Inverse of ToText. Yields nullopt for an empty line, an unknown word, missing or malformed
// arguments, or anything left over, so a damaged line never becomes a half-filled event.
std::optional<InputEvent> InputEvent::FromText(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) return std::nullopt;
    InputEvent e;
    // The three pointer forms share one layout: id, x, y.
    auto pointer = [&](Type t) -> bool {
        e.type = t;
        return bool(in >> e.id >> e.value.x >> e.value.y);
    };
    bool ok = false;
    if (word == "down") ok = pointer(Type::PointerDown);
    else if (word == "move") ok = pointer(Type::PointerMove);
    else if (word == "up") ok = pointer(Type::PointerUp);
    else if (word == "key_down" || word == "key_up") {
        e.type = word == "key_down" ? Type::KeyDown : Type::KeyUp;
        std::string name;
        // An unknown name leaves ok false, so "key_down ?" (what ToText writes for Key::Count) is
        // rejected.
        if (in >> name)
            if (auto k = KeyFromName(name)) {
                e.key = *k;
                ok = true;
            }
    } else if (word == "tilt") {
        e.type = Type::Tilt;
        ok = bool(in >> e.value.x >> e.value.y >> e.value.z);
    } else if (word == "screen") {
        e.type = Type::Screen;
        int w = 0, h = 0;
        // Zero or negative sizes are refused here, while Apply raises them to 1 for events that
        // arrive without passing through text.
        ok = bool(in >> w >> h) && w > 0 && h > 0;
        e.value = glm::vec3(float(w), float(h), 0.0f);
    } else if (word == "gamepad") {
        e.type = Type::Gamepad;
        ok = bool(in >> e.id);
    } else if (word == "stick") {
        e.type = Type::Stick;
        ok = bool(in >> e.value.x >> e.value.y);
    } else if (word == "touchscreen") {
        e.type = Type::TouchScreen;
        ok = bool(in >> e.id);
    } else if (word == "pad_down" || word == "pad_up") {
        e.type = word == "pad_down" ? Type::PadDown : Type::PadUp;
        std::string name;
        if (in >> name)
            if (auto b = PadButtonFromName(name)) {
                e.id = int(*b);
                ok = true;
            }
    } else if (word == "wheel") {
        e.type = Type::Wheel;
        ok = bool(in >> e.value.y);
    } else if (word == "sensors") {
        e.type = Type::Sensors;
        int a = 0, g = 0;
        ok = bool(in >> a >> g);
        e.value = glm::vec3(float(a), float(g), 0.0f);
    }
    std::string rest;
    if (ok && (in >> rest)) ok = false;   // trailing words: not ours
    // Keeps infinities and NaN out of the module's state, where they would spread through deltas
    // and clamps.
    if (ok && !(std::isfinite(e.value.x) && std::isfinite(e.value.y) && std::isfinite(e.value.z))) ok = false;
    return ok ? std::optional<InputEvent>(e) : std::nullopt;
}

// ---- the module ----

void InputModule::BeginFrame() {
    // The first call does not advance the counter, so the first frame keeps frame_'s starting
    // number. Both source_ and observer_ are given this number, which ties events to frames.
    if (started_) ++frame_;
    started_ = true;
    // These flags mean "happened this frame", so they must be cleared before events are applied.
    // The held state in keys is left alone and changes only through events.
    pointerDown = pointerUp = false;
    scroll = 0.0f;
    std::fill(std::begin(keysDown), std::end(keysDown), false);
    std::fill(std::begin(keysUp), std::end(keysUp), false);
    // Ended pointers are dropped one frame late on purpose: the frame of the release still lists
    // them in touches, the next one does not.
    pointers.erase(std::remove_if(pointers.begin(), pointers.end(),
                                  [](const Pointer& p) { return p.phase == TouchPhase::Ended; }),
                   pointers.end());
    // Survivors start as Stationary with their delta base moved up, so a finger that gets no event
    // reports a zero delta instead of repeating its last one.
    for (auto& p : pointers) {
        p.phase = TouchPhase::Stationary;
        p.lastPosition = p.position;
    }

    std::vector<InputEvent> events;
    // With a source set, its events replace the live ones, and the clear below discards whatever
    // was queued.
    if (source_) events = source_(frame_);
    else events.swap(queue_);
    // Cleared before the loop, not after, so anything queued while events are being applied or
    // observed is kept for the next frame.
    queue_.clear();
    for (const auto& e : events) {
        Apply(e);
        // The observer gets the event as it arrived. A pad press is reported as the pad event
        // alone, not also as the key press Apply derives from it, so playing it back presses the
        // key once.
        if (observer_) observer_(frame_, e);
    }

    // Built after the events so it shows their net effect: a finger moved from x 10 to 14 and then
    // to 20 in one frame gives a single touch with delta 10.
    touches.clear();
    for (const auto& p : pointers) touches.push_back({p.id, p.position, p.position - p.lastPosition, p.phase});
    UpdateNavigation();
}

// Needs this frame's keysDown and stick, hence its place after the event loop. Opposite arrows
// pressed in the same frame cancel out.
void InputModule::UpdateNavigation() {
    navigationStep = glm::ivec2(0);
    if (keysDown[int(Key::Left)]) navigationStep.x -= 1;
    if (keysDown[int(Key::Right)]) navigationStep.x += 1;
    if (keysDown[int(Key::Up)]) navigationStep.y += 1;
    if (keysDown[int(Key::Down)]) navigationStep.y -= 1;
    // The stick counts once per push: past half way along its stronger axis, and again only
    // after it came back under a third (so a resting thumb does not flicker between steps).
    glm::ivec2 dir(0);
    const glm::vec2 a = glm::abs(stick);
    // Only one axis can win, and an exact diagonal counts as horizontal: (0.8, 0.6) steps right,
    // not up.
    if (a.x >= a.y && a.x > 0.5f) dir.x = stick.x > 0.0f ? 1 : -1;
    else if (a.y > a.x && a.y > 0.5f) dir.y = stick.y > 0.0f ? 1 : -1;
    // stickDirection_ remembers the push already counted. Stick x going 0.8, 0.4, 0.6 steps once,
    // since 0.4 is not low enough to forget it; 0.8, 0.2, 0.6 steps twice. Rolling from right
    // straight to up is a new direction and steps at once.
    if (dir != glm::ivec2(0) && dir != stickDirection_) {
        // A key step wins over the stick in the same frame, but the push is still remembered, so
        // it does not fire a frame later.
        if (navigationStep == glm::ivec2(0)) navigationStep = dir;
        stickDirection_ = dir;
    } else if (std::max(a.x, a.y) < 0.33f) {
        stickDirection_ = glm::ivec2(0);
    }
}

// Folds one event into the state. Several events in one frame build on each other, so a press and
// release between two frames leaves both edges set.
void InputModule::Apply(const InputEvent& e) {
    auto find = [&](int id) {
        return std::find_if(pointers.begin(), pointers.end(), [&](const Pointer& p) { return p.id == id; });
    };
    glm::vec2 pos(e.value);
    switch (e.type) {
        case InputEvent::Type::PointerDown: {
            hoverPosition = pos;
            // Pointer id 0 is taken as the mouse. Once set, mouseSeen stays set.
            mouseSeen = mouseSeen || e.id == 0;
            auto it = find(e.id);
            if (it != pointers.end() && it->phase != TouchPhase::Ended) break;   // already down
            // The id was released earlier in this same frame. The old entry goes so that an id
            // appears once, and the new press joins the end, which keeps pointers in the order
            // they went down.
            if (it != pointers.end()) pointers.erase(it);
            bool first = std::none_of(pointers.begin(), pointers.end(),
                                      [](const Pointer& p) { return p.phase != TouchPhase::Ended; });
            pointers.push_back({e.id, pos, pos, TouchPhase::Began});
            // Only a press with no other pointer held raises pointerDown; a second finger shows up
            // in touches alone.
            if (first) pointerDown = true;
            break;
        }
        case InputEvent::Type::PointerMove: {
            hoverPosition = pos;
            mouseSeen = mouseSeen || e.id == 0;
            auto it = find(e.id);
            // A move without a press, such as a hovering mouse, updates hoverPosition and nothing
            // else.
            if (it != pointers.end() && it->phase != TouchPhase::Ended) {
                it->position = pos;
                // Began must survive a move in the same frame, or code looking for the start of a
                // touch would miss it.
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
            break;
        }
        case InputEvent::Type::PointerUp: {
            hoverPosition = pos;
            auto it = find(e.id);
            if (it == pointers.end() || it->phase == TouchPhase::Ended) break;
            // Decided before the phase is set to Ended, because the search skips ended pointers
            // and would otherwise settle on the next finger.
            bool primary = it == std::find_if(pointers.begin(), pointers.end(),
                                              [](const Pointer& p) { return p.phase != TouchPhase::Ended; });
            it->position = pos;
            it->phase = TouchPhase::Ended;
            if (primary) {
                pointerUp = true;
                releasedPosition = pos;
            }
            break;
        }
        case InputEvent::Type::KeyDown:
            // Repeated down events for a held key are ignored, so keysDown is set once per press.
            // The range test keeps Key::Count from indexing past the arrays.
            if (e.key < Key::Count && !keys[int(e.key)]) {
                keys[int(e.key)] = true;
                keysDown[int(e.key)] = true;
            }
            break;
        case InputEvent::Type::KeyUp:
            if (e.key < Key::Count && keys[int(e.key)]) {
                keys[int(e.key)] = false;
                keysUp[int(e.key)] = true;
            }
            break;
        case InputEvent::Type::Tilt: tilt = e.value; break;
        // Never below 1 by 1, so dividing by the screen size cannot divide by zero.
        case InputEvent::Type::Screen: screen = glm::max(glm::ivec2(e.value), glm::ivec2(1)); break;
        case InputEvent::Type::Gamepad:
            gamepad = e.id != 0;
            // Without this a pad unplugged in mid-push would go on steering with its last stick
            // value.
            if (!gamepad) stick = glm::vec2(0.0f);
            break;
        case InputEvent::Type::Stick: stick = glm::clamp(glm::vec2(e.value), -1.0f, 1.0f); break;
        // Adds up, since several wheel events can arrive in one frame; BeginFrame resets it.
        case InputEvent::Type::Wheel: scroll += e.value.y; break;
        case InputEvent::Type::TouchScreen: touchScreen = e.id != 0; break;
        case InputEvent::Type::PadDown:
        case InputEvent::Type::PadUp: {
            if (e.id < 0 || e.id >= int(PadButton::Count)) break;
            const Key k = KeyOfPadButton(PadButton(e.id));
            if (k == Key::Count) break;
            // Rewrites the event as a key event and applies that, so PadDown with DpadUp sets
            // keysDown for Key::Up and moves the menu like the arrow key.
            InputEvent key = e;
            key.type = e.type == InputEvent::Type::PadDown ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            key.key = k;
            Apply(key);
            break;
        }
        case InputEvent::Type::Sensors:
            accelerometer = e.value.x != 0.0f;
            gyroscope = e.value.y != 0.0f;
            break;
    }
}

// ---- Input ----

namespace {
// The earliest pressed pointer still held. When the first finger lifts, the next one takes over
// without a new pointerDown.
const InputModule::Pointer* Primary(const InputModule& s) {
    for (const auto& p : s.pointers)
        if (p.phase != TouchPhase::Ended) return &p;
    return nullptr;
}
}  // namespace

// Tries the held pointer, then the point of this frame's release, then the last hover, so code
// that reacts to GetPointerUp still reads where the release happened.
glm::vec2 Input::pointerPosition() {
    InputModule* s = State();
    if (!s) return glm::vec2(0.0f);
    if (const auto* p = Primary(*s)) return p->position;
    if (s->pointerUp) return s->releasedPosition;
    return s->hoverPosition;
}

bool Input::GetPointerDown() {
    InputModule* s = State();
    return s && s->pointerDown;
}

bool Input::GetPointer() {
    InputModule* s = State();
    // Also true in the frame of the release, so a tap that starts and ends within one frame still
    // counts as held once.
    return s && (Primary(*s) != nullptr || s->pointerUp);
}

bool Input::GetPointerUp() {
    InputModule* s = State();
    return s && s->pointerUp;
}

int Input::touchCount() {
    InputModule* s = State();
    return s ? int(s->touches.size()) : 0;
}

// The reference is to the module's own list, which the next BeginFrame rebuilds; copy what must
// last longer.
const std::vector<Touch>& Input::touches() {
    static const std::vector<Touch> none;
    InputModule* s = State();
    return s ? s->touches : none;
}

// An index out of range gives a default Touch, whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int index) {
    const auto& t = touches();
    return index >= 0 && index < int(t.size()) ? t[index] : Touch{};
}

bool Input::GetKeyDown(Key key) {
    InputModule* s = State();
    return s && key < Key::Count && s->keysDown[int(key)];
}

bool Input::GetKey(Key key) {
    InputModule* s = State();
    return s && key < Key::Count && s->keys[int(key)];
}

bool Input::GetKeyUp(Key key) {
    InputModule* s = State();
    return s && key < Key::Count && s->keysUp[int(key)];
}

glm::vec3 Input::acceleration() {
    InputModule* s = State();
    if (!s) return {0.0f, 0.0f, -1.0f};
    // A real reading takes over completely: keys and stick no longer tip the result once a Tilt
    // event has arrived.
    if (s->tilt) return *s->tilt;
    // Desktop: the arrow keys, WASD or the stick tip the "phone" up to 30 degrees each way.
    float h = std::clamp(KeyAxis(*s, Key::Left, Key::A, Key::Right, Key::D) + s->stick.x, -1.0f, 1.0f);
    float v = std::clamp(KeyAxis(*s, Key::Down, Key::S, Key::Up, Key::W) + s->stick.y, -1.0f, 1.0f);
    // Half a g sideways is the sine of 30 degrees. Full right gives (0.5, 0, -0.866); z is chosen
    // to keep the length at 1, as for a phone at rest.
    float x = 0.5f * h, y = 0.5f * v;
    return {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
}

glm::vec3 Input::accelerationAtRest() {
    InputModule* s = State();
    return s && s->tilt ? *s->tilt : glm::vec3(0.0f, 0.0f, -1.0f);
}

bool Input::accelerometerAvailable() {
    InputModule* s = State();
    return s ? s->accelerometer : true;
}

bool Input::gyroscopeAvailable() {
    InputModule* s = State();
    return s ? s->gyroscope : true;
}

float Input::gyroscopeUpdateInterval() {
    InputModule* s = State();
    return s ? s->gyroInterval : 0.0167f;
}

void Input::SetGyroscopeUpdateInterval(float seconds) {
    // Negative intervals are stored as 0.
    if (Engine::HasCurrent()) Engine::Current().Module<InputModule>().gyroInterval = std::max(seconds, 0.0f);
}

bool Input::gamepadConnected() {
    InputModule* s = State();
    return s && s->gamepad;
}

glm::vec2 Input::keyDirection() {
    InputModule* s = State();
    if (!s) return glm::vec2(0.0f);
    glm::vec2 d(KeyAxis(*s, Key::Left, Key::A, Key::Right, Key::D) + s->stick.x,
                KeyAxis(*s, Key::Down, Key::S, Key::Up, Key::W) + s->stick.y);
    // Clamped per axis first, so Right plus a stick at 0.5 gives 1, not 1.5. Then the length is
    // limited: Right and Up give (1, 1), scaled to about (0.707, 0.707). Shorter vectors keep
    // their length, so a gentle push stays gentle.
    d = glm::clamp(d, -1.0f, 1.0f);
    float length = glm::length(d);
    return length > 1.0f ? d / length : d;
}

glm::ivec2 Input::navigation() {
    InputModule* s = State();
    return s ? s->navigationStep : glm::ivec2(0);
}

float Input::scrollDelta() {
    InputModule* s = State();
    return s ? s->scroll : 0.0f;
}

bool Input::touchScreen() {
    InputModule* s = State();
    return s && s->touchScreen;
}

bool Input::mousePresent() {
    InputModule* s = State();
    return s && s->mouseSeen;
}

// An axis that was never set reads 0, registered or not. Only the two built-in names add keys and
// stick: "Horizontal" set to 0.5 with D held makes 1.5, clamped to 1. Unlike keyDirection, the two
// axes are not limited together.
float Input::GetAxis(std::string_view name) {
    InputModule* s = State();
    if (!s) return 0.0f;
    float v = 0.0f;
    if (auto it = s->axisValues.find(name); it != s->axisValues.end()) v = it->second;
    if (name == "Horizontal") v += KeyAxis(*s, Key::Left, Key::A, Key::Right, Key::D) + s->stick.x;
    else if (name == "Vertical") v += KeyAxis(*s, Key::Down, Key::S, Key::Up, Key::W) + s->stick.y;
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::SetAxis(std::string_view name, float value) {
    if (!Engine::HasCurrent()) return;
    auto& m = Engine::Current().Module<InputModule>();
    // NaN and infinities become 0. The stored value stays until it is set, reset or unregistered;
    // BeginFrame does not clear it, so a control must set 0 on release.
    float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (auto it = m.axisValues.find(name); it != m.axisValues.end()) it->second = v;
    else m.axisValues.emplace(std::string(name), v);
}

// Records the name only. SetAxis works without it, and registering twice changes nothing.
void Input::RegisterVirtualAxis(std::string_view name) {
    if (Engine::HasCurrent()) Engine::Current().Module<InputModule>().registeredAxes.emplace(name);
}

void Input::UnregisterVirtualAxis(std::string_view name) {
    InputModule* s = State();
    if (!s) return;
    if (auto it = s->registeredAxes.find(name); it != s->registeredAxes.end()) s->registeredAxes.erase(it);
    if (auto it = s->axisValues.find(name); it != s->axisValues.end()) s->axisValues.erase(it);
}

void Input::ResetInputAxes() {
    InputModule* s = State();
    if (!s) return;
    // Zeroes the values in place; the entries and the registered names stay.
    for (auto& [name, value] : s->axisValues) value = 0.0f;
}

bool Input::IsVirtualAxisRegistered(std::string_view name) {
    InputModule* s = State();
    return s && s->registeredAxes.find(name) != s->registeredAxes.end();
}

glm::ivec2 Input::screenSize() {
    InputModule* s = State();
    return s ? s->screen : glm::ivec2(1280, 720);
}

// ---- InputFeed ----

void InputFeed::PointerDown(int id, glm::vec2 p) { Feed({InputEvent::Type::PointerDown, id, {p, 0.0f}, Key::Count}); }
// Key::Count fills the key field of events that carry no key.
void InputFeed::PointerMove(int id, glm::vec2 p) { Feed({InputEvent::Type::PointerMove, id, {p, 0.0f}, Key::Count}); }
void InputFeed::PointerUp(int id, glm::vec2 p) { Feed({InputEvent::Type::PointerUp, id, {p, 0.0f}, Key::Count}); }
void InputFeed::KeyDown(Key key) { Feed({InputEvent::Type::KeyDown, 0, glm::vec3(0.0f), key}); }
void InputFeed::KeyUp(Key key) { Feed({InputEvent::Type::KeyUp, 0, glm::vec3(0.0f), key}); }
void InputFeed::Tilt(glm::vec3 a) { Feed({InputEvent::Type::Tilt, 0, a, Key::Count}); }
void InputFeed::SetScreenSize(glm::ivec2 size) {
    Feed({InputEvent::Type::Screen, 0, glm::vec3(float(size.x), float(size.y), 0.0f), Key::Count});
}
// On/off events carry their flag in id, as 1 or 0, and Apply tests it against 0.
void InputFeed::SetGamepadConnected(bool connected) {
    Feed({InputEvent::Type::Gamepad, connected ? 1 : 0, glm::vec3(0.0f), Key::Count});
}
void InputFeed::GamepadStick(glm::vec2 stick) { Feed({InputEvent::Type::Stick, 0, {stick, 0.0f}, Key::Count}); }
void InputFeed::Wheel(float notches) { Feed({InputEvent::Type::Wheel, 0, glm::vec3(0.0f, notches, 0.0f), Key::Count}); }
void InputFeed::SetTouchScreen(bool touch) {
    Feed({InputEvent::Type::TouchScreen, touch ? 1 : 0, glm::vec3(0.0f), Key::Count});
}
// The button travels in id; Apply checks its range and turns it into a key.
void InputFeed::PadButtonDown(PadButton b) { Feed({InputEvent::Type::PadDown, int(b), glm::vec3(0.0f), Key::Count}); }
void InputFeed::PadButtonUp(PadButton b) { Feed({InputEvent::Type::PadUp, int(b), glm::vec3(0.0f), Key::Count}); }
// Both flags share one event, x for the accelerometer and y for the gyroscope, so each call sets
// the two together.
void InputFeed::SetSensors(bool accelerometer, bool gyroscope) {
    Feed({InputEvent::Type::Sensors, 0, glm::vec3(accelerometer ? 1.0f : 0.0f, gyroscope ? 1.0f : 0.0f, 0.0f), Key::Count});
}

}  // namespace mt
