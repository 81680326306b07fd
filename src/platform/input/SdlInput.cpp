/*
 * Turns SDL events and accelerometer readings into InputFeed calls for keys, pointers, wheel,
 * stick, pad buttons and tilt. HandleEvent does the work event by event, while Poll reads the
 * accelerometer, which is opened in the constructor. Finger ids, the one open controller and the
 * last stick value are kept between events, because a single SDL event often carries only part of
 * the state. Pointer positions depend on the size last given to SetScreenSize, so a resize must
 * reach it before the events that follow.
 */
#include "SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "../engine/Log.h"
#include "Input.h"

namespace mt {

namespace {

// Keys without an entry give nullopt, and HandleEvent then feeds nothing.
std::optional<Key> MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_q: return Key::Q;
        case SDLK_e: return Key::E;
        case SDLK_F11: return Key::F11;
        case SDLK_p: return Key::P;
        case SDLK_m: return Key::M;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_c: return Key::C;
        case SDLK_F3: return Key::F3;
        default: return std::nullopt;
    }
}

std::optional<PadButton> MapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        default: return std::nullopt;
    }
}

// Rescales what lies outside the dead zone so output grows from 0 at its edge instead of jumping
// to 0.15. A raw 16384 is about 0.5, which gives (0.5 - 0.15) / 0.85, about 0.41. The clamp also
// catches raw -32768, which would otherwise land just below -1.
float StickValue(Sint16 raw) {
    float v = float(raw) / 32767.0f;
    constexpr float dead = 0.15f;   // worn sticks rest a little off centre
    if (std::abs(v) < dead) return 0.0f;
    return std::clamp((std::abs(v) - dead) / (1.0f - dead), 0.0f, 1.0f) * (v < 0 ? -1.0f : 1.0f);
}

}  // namespace

SdlInput::SdlInput() {
    // A failure is only logged, since keyboard, mouse and touch do not need these subsystems.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        Log::Warning(std::string("Input: no gamepad or sensor support: ") + SDL_GetError());
    // A gyroscope is only noted, not opened, and it is reported only when an accelerometer could
    // be opened.
    bool gyro = false;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        SDL_SensorType t = SDL_SensorGetDeviceType(i);
        // A failed open leaves the pointer null, so the next accelerometer in the list gets a try.
        if (t == SDL_SENSOR_ACCEL && !accelerometer_) accelerometer_ = SDL_SensorOpen(i);
        if (t == SDL_SENSOR_GYRO) gyro = true;
    }
    // Without real sensors the desktop emulates tilt from keys and the stick, and says it has
    // both so tilt control can be chosen and played.
    if (accelerometer_) InputFeed::SetSensors(true, gyro);
#ifdef __ANDROID__
    InputFeed::SetTouchScreen(true);
#endif
}

SdlInput::~SdlInput() {
    // Devices are closed while their subsystems are still running; quitting first would leave
    // these handles dangling.
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInput::Poll() {
    if (!accelerometer_) return;
    float data[3] = {0, 0, 0};
    // SDL returns 0 on success. After a failed read nothing is fed, rather than the zeros in data.
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), data, 3) == 0) {
        // SDL reports m/s^2 with +z up out of a flat screen; the game wants g with (0, 0, -1) flat.
        InputFeed::Tilt(glm::vec3(-data[0], -data[1], -data[2]) / SDL_STANDARD_GRAVITY);
    }
}

// Both callers check that controller_ is null first, so an open pad is not overwritten. A failed
// open leaves it null, and a later pad can still be taken.
void SdlInput::OpenController(int deviceIndex) {
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Log::Warning(std::string("Input: cannot open gamepad: ") + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(controller_));
    Log::Info(std::string("Input: gamepad ") + (name ? name : "(unnamed)"));
    InputFeed::SetGamepadConnected(true);
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    // SDL counts y down from the top. With a height of 720, y = 700 becomes 20.
    auto flip = [&](float x, float y) { return glm::vec2(x, float(screen_.y) - y); };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends more key-down events while a key is held; dropping them keeps one
            // KeyDown per press.
            if (e.key.repeat) break;
            if (auto k = MapKey(e.key.keysym.sym)) {
                if (e.type == SDL_KEYDOWN) InputFeed::KeyDown(*k);
                else InputFeed::KeyUp(*k);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches. Without this test a finger would arrive
            // twice, as its own pointer and as pointer 0.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) InputFeed::PointerDown(0, flip(float(e.button.x), float(e.button.y)));
            else InputFeed::PointerUp(0, flip(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InputFeed::PointerMove(0, flip(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_FINGERDOWN: {
            // SDL's finger ids can be any 64-bit value, so each touch is mapped to a small id.
            // Finger coordinates come as fractions of the window, which is why they are multiplied
            // by the screen size.
            int id = nextFinger_++;
            fingers_[std::int64_t(e.tfinger.fingerId)] = id;
            InputFeed::PointerDown(id, flip(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(std::int64_t(e.tfinger.fingerId));
            if (it != fingers_.end()) InputFeed::PointerMove(it->second, flip(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(std::int64_t(e.tfinger.fingerId));
            if (it != fingers_.end()) {
                InputFeed::PointerUp(it->second, flip(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y));
                fingers_.erase(it);
            }
            // Numbering restarts only when no finger is left, so an id in use is not handed out
            // again. With 1 and 2 down and 1 lifted, the next touch gets 3.
            if (fingers_.empty()) nextFinger_ = 1;
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports the opposite sign, which is undone here. Purely sideways
            // scrolling has y = 0 and feeds nothing.
            const float y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y) : float(e.wheel.y);
            if (y != 0.0f) InputFeed::Wheel(y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal event it is an instance id; that is
            // why the removal case asks the open pad for its instance id before comparing.
            if (!controller_) OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(controller_))) ==
                    e.cdevice.which) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                controller_ = nullptr;
                // A pad that is gone sends no centring event, so the stick is zeroed by hand;
                // otherwise its last push would stay in force.
                stick_ = glm::vec2(0.0f);
                InputFeed::GamepadStick(stick_);
                // Another pad still plugged in takes over; only the last one out disconnects.
                for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
                    if (SDL_IsGameController(i)) OpenController(i);
                if (!controller_) {
                    Log::Info("Input: gamepad unplugged");
                    InputFeed::SetGamepadConnected(false);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // An axis event carries one axis, so the other is taken from the last value. SDL's y
            // grows downwards and is negated. Axes other than the left stick's are ignored.
            glm::vec2 s = stick_;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.x = StickValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.y = -StickValue(e.caxis.value);
            else break;
            // Small movements inside the dead zone all map to 0, and this keeps them from feeding
            // the same value again and again.
            if (s != stick_) {
                stick_ = s;
                InputFeed::GamepadStick(s);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto pad = MapButton(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) InputFeed::PadButtonDown(*pad);
                else InputFeed::PadButtonUp(*pad);
            }
            break;
        default: break;
    }
}

}  // namespace mt
