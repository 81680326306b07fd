#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};   // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Keys the game and the desktop build use; Back is Escape on desktop and Android's back key.
enum class Key {
    Back, Enter, Space, Left, Right, Up, Down, W, A, S, D, Q, E, F11, P, M, Tab, Shift, C, F3,
    Count
};

// A gamepad's buttons in the standard layout (A at the bottom of the four, Start on the right).
// They act as keys: A is Enter, B and Back are the back key, Start is P (pause), X is M (map
// view), Y is C (photo) and the d-pad is the arrows.
enum class PadButton { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

// The key a gamepad button stands for, or Key::Count for none.
Key KeyOfPadButton(PadButton b);

// The input state of the current frame, filled by the platform (SDL events, or a replay, or a
// test) at the start of each frame. The primary pointer is the first touch or the left mouse button.
class Input {
public:
    static glm::vec2 pointerPosition();
    static bool GetPointerDown();    // went down this frame
    static bool GetPointer();        // held
    static bool GetPointerUp();      // released this frame
    static int touchCount();
    static const std::vector<Touch>& touches();
    static Touch GetTouch(int index);

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);

    // Acceleration in g along the device axes (x right, y up, z out of the screen); (0, 0, -1)
    // is a phone lying flat. Desktop emulates tilt from the arrow keys or a gamepad stick.
    static glm::vec3 acceleration();
    // The device's own reading, leaving out the keys' and the stick's tip: what a calibration
    // takes as level. A desktop's emulated phone lies flat whatever key is held.
    static glm::vec3 accelerationAtRest();
    static bool accelerometerAvailable();
    static bool gyroscopeAvailable();
    static float gyroscopeUpdateInterval();
    static void SetGyroscopeUpdateInterval(float seconds);
    static bool gamepadConnected();
    // The arrow keys, WASD, the d-pad and the left stick as one direction (x right, y up), no
    // longer than 1 so a diagonal is as strong as a straight line; on-screen controls and
    // SetAxis values are not in it. Desktop players steer the on-screen controls with it.
    static glm::vec2 keyDirection();
    // One step of menu navigation this frame (x right, y up): an arrow key or d-pad press, or the
    // left stick pushed past half way (it must come back towards the centre before the next).
    static glm::ivec2 navigation();
    // Wheel notches this frame, positive away from the player.
    static float scrollDelta();
    // The device's screen takes touches (a phone): texts say "tap" there and name keys elsewhere.
    static bool touchScreen();
    // A mouse has reported a position (a hover is known); touch-only devices never set it.
    static bool mousePresent();

    // Named virtual axes ("Horizontal", "Vertical" from keys and gamepad by default). A value
    // set by an on-screen control adds to the keys and the stick, clamped to -1..1.
    static float GetAxis(std::string_view name);
    static void SetAxis(std::string_view name, float value);   // for on-screen controls and tests
    // The registry of virtual axes that on-screen controls create and remove.
    static void RegisterVirtualAxis(std::string_view name);
    static void UnregisterVirtualAxis(std::string_view name);   // also drops its value
    static bool IsVirtualAxisRegistered(std::string_view name);
    // Sets every axis value set through SetAxis back to 0 (keys and sticks keep their state).
    static void ResetInputAxes();

    static glm::ivec2 screenSize();
};

// Feeds input into the current frame. The SDL backend, the replay player and the test kit use it;
// events apply at the next BeginFrame in arrival order.
class InputFeed {
public:
    static void PointerDown(int id, glm::vec2 position);
    static void PointerMove(int id, glm::vec2 position);
    static void PointerUp(int id, glm::vec2 position);
    static void KeyDown(Key key);
    static void KeyUp(Key key);
    static void Tilt(glm::vec3 acceleration);
    static void SetScreenSize(glm::ivec2 size);
    static void SetGamepadConnected(bool connected);
    static void GamepadStick(glm::vec2 stick);   // left stick, -1..1, y up
    static void Wheel(float notches);
    static void SetTouchScreen(bool touch);
    static void PadButtonDown(PadButton b);
    static void PadButtonUp(PadButton b);
    // What the device has; desktop defaults to both, emulated from keys and the gamepad.
    static void SetSensors(bool accelerometer, bool gyroscope);
};

}  // namespace mt
