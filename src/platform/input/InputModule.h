#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../engine/Engine.h"
#include "Input.h"

namespace mt {

// One input event as fed by a device, a replay or a test.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Tilt, Screen, Gamepad, Stick, Sensors, Wheel, PadDown, PadUp, TouchScreen };
    Type type = Type::PointerMove;
    int id = 0;                 // pointer id; Gamepad: connected 0/1; PadDown/PadUp: the button
    glm::vec3 value{0.0f};      // pointer position, tilt, screen size, stick, sensors (accel, gyro)
    Key key = Key::Count;

    // Text form used by recordings: "down 0 640 360", "key_down Back", "tilt 0.1 0 -0.99".
    std::string ToText() const;
    static std::optional<InputEvent> FromText(const std::string& text);
};

const char* KeyName(Key key);
const char* PadButtonName(PadButton b);
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<Key> KeyFromName(std::string_view name);

// Holds the frame's input state. Events queued through InputFeed apply at the next BeginFrame,
// in arrival order; "down" and "up" flags last one frame. Created on first feed or by the app.
class InputModule : public EngineModule {
public:
    static constexpr int kOrder = -1000;   // before every other module and behaviour

    void BeginFrame() override;
    void Enqueue(const InputEvent& e) { queue_.push_back(e); }

    // Frames seen so far; the first BeginFrame is frame 0.
    std::uint64_t frame() const { return frame_; }
    // Called with every event as it is applied (the recorder).
    void SetObserver(std::function<void(std::uint64_t frame, const InputEvent&)> f) { observer_ = std::move(f); }
    // Asked at the start of each frame for the events of that frame (the replay). While set,
    // events fed from elsewhere (the devices) are ignored.
    void SetSource(std::function<std::vector<InputEvent>(std::uint64_t frame)> f) { source_ = std::move(f); }
    bool hasSource() const { return static_cast<bool>(source_); }

    struct Pointer {
        int id;
        glm::vec2 position;
        glm::vec2 lastPosition;
        TouchPhase phase;
    };

    // State read by Input.
    std::vector<Pointer> pointers;   // pressed pointers in press order
    std::vector<Touch> touches;
    glm::vec2 hoverPosition{0.0f};
    bool pointerDown = false, pointerUp = false;
    glm::vec2 releasedPosition{0.0f};
    bool keys[int(Key::Count)] = {};
    bool keysDown[int(Key::Count)] = {};
    bool keysUp[int(Key::Count)] = {};
    std::optional<glm::vec3> tilt;   // a real sensor reading, when one arrived
    glm::vec2 stick{0.0f};
    glm::ivec2 navigationStep{0};
    float scroll = 0.0f;
    bool mouseSeen = false;
    bool touchScreen = false;
    bool gamepad = false;
    bool accelerometer = true, gyroscope = true;
    float gyroInterval = 0.0167f;
    glm::ivec2 screen{1280, 720};
    std::map<std::string, float, std::less<>> axisValues;
    std::set<std::string, std::less<>> registeredAxes;

private:
    void Apply(const InputEvent& e);
    void UpdateNavigation();

    glm::ivec2 stickDirection_{0};

    std::vector<InputEvent> queue_;
    std::uint64_t frame_ = 0;
    bool started_ = false;
    std::function<void(std::uint64_t, const InputEvent&)> observer_;
    std::function<std::vector<InputEvent>(std::uint64_t)> source_;
};

}  // namespace mt
