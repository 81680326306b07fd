#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>

union SDL_Event;

namespace mt {

// The desktop (and Android) device backend: turns SDL events into InputFeed calls. Mouse
// button 1 is pointer 0, touches get ids from 1; Escape and Android's back are Key::Back.
// Needs SDL's video subsystem (the window) for events; it opens gamepads and sensors itself.
class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void HandleEvent(const SDL_Event& e);
    // Once per frame before the engine frame: reads the accelerometer if the device has one.
    void Poll();
    // Pointer y is flipped against this height (the window's).
    void SetScreenSize(glm::ivec2 size) { screen_ = size; }

private:
    void OpenController(int deviceIndex);
    glm::ivec2 screen_{1280, 720};
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;
    void* accelerometer_ = nullptr;   // SDL_Sensor
    void* controller_ = nullptr;      // SDL_GameController
    glm::vec2 stick_{0.0f};
};

}  // namespace mt
