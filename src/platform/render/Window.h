#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

union SDL_Event;

namespace mt {

struct WindowOptions {
    std::string title = "Mossy Trail";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
};

// The SDL window with its OpenGL ES 3.0 context (made current on open). Only the app and the
// render tests open one; headless runs never do.
class Window {
public:
    // nullptr when there is no display or no GL ES 3 context; *error says why.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles window events (close, resize, F11) and hands every event to the listener
    // (the input backend). Returns false once the player has closed the window.
    bool PollEvents();
    void SetEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }
    void SwapBuffers();
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool vsync() const { return vsync_; }
    glm::ivec2 drawableSize() const;
    // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
    std::string glDescription() const;

private:
    Window() = default;
    void* window_ = nullptr;    // SDL_Window
    void* context_ = nullptr;   // SDL_GLContext
    bool fullscreen_ = false;
    bool vsync_ = false;
    std::function<void(const SDL_Event&)> listener_;
};

}  // namespace mt
