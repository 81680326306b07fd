/*
 * Brings up SDL video, a window and an OpenGL ES 3.0 context, and keeps Screen in step with the
 * window's drawable size and fullscreen state. Open does the setup in a fixed order and hands out
 * a Window only when it has all succeeded. From then on PollEvents drains the event queue, updates
 * Screen first and then passes each event to the listener, while SwapBuffers presents what was
 * drawn.
 */
#include "Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "../engine/Log.h"
#include "Screen.h"

namespace mt {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    // Returning fail(...) reports and gives up in one step; a caller that does not want the reason
    // may pass a null error.
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display available: ") + SDL_GetError());
    // With no display SDL falls back to its offscreen driver on its own; a player would get an
    // invisible window. Only take it when asked for (render tests, screenshots).
    const char* driver = SDL_GetCurrentVideoDriver();
    // With SDL_VIDEODRIVER=offscreen the offscreen driver is accepted; with the variable unset the
    // same driver counts as no display.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no display available (SDL found only its " + std::string(driver) + " driver)");
    }

    // Keep the GL driver loaded for the life of the process: unloading it with the last window
    // gains nothing and leaves its allocations unrooted, which the leak checker then reports.
    static bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverPinned;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             options.width, options.height, flags);
    if (!sdlWindow) {
        // The message is copied before the cleanup, because further SDL calls may replace the text
        // SDL_GetError returns.
        std::string why = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        std::string why = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        // Undone in reverse order of creation: the window first, then the video subsystem it
        // depends on.
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_GL_MakeCurrent(sdlWindow, context);

    std::unique_ptr<Window> w(new Window());
    w->window_ = sdlWindow;
    w->context_ = context;
    w->fullscreen_ = options.fullscreen;
    // Adaptive vsync first, then plain vsync; some drivers (offscreen) have neither.
    w->vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // The swap interval a driver starts with may differ, so vsync is switched off explicitly.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    // Screen gets the size actually obtained, not the one asked for: a 1280x720 request that opens
    // fullscreen on a 1920x1080 desktop reports 1920x1080.
    glm::ivec2 size = w->drawableSize();
    Screen::SetSize(size.x, size.y);
    Screen::SetFullScreenFlag(w->fullscreen_);
    Log::Info("Window " + std::to_string(size.x) + "x" + std::to_string(size.y) + ", " + w->glDescription());
    return w;
}

// The context goes before the window it was created for.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // The video subsystem stays up with the pinned GL driver (see Open) until the process ends.
}

// False comes back only from the call that meets SDL_QUIT; the next call starts from true again,
// so the caller must act on it at once. The queue is still drained to the end.
bool Window::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        // Key repeats are skipped, otherwise holding F11 would flip the mode over and over.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            glm::ivec2 size = drawableSize();
            Screen::SetSize(size.x, size.y);
        }
        if (listener_) listener_(e);
    }
    return open;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

// The flag and Screen change only once SDL has accepted the switch, so after a failure both still
// describe the real mode. The size is refreshed here without waiting for the resize event.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
        Screen::SetFullScreenFlag(on);
        glm::ivec2 size = drawableSize();
        Screen::SetSize(size.x, size.y);
    } else {
        Log::Warning(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
    }
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

std::string Window::glDescription() const {
    // glGetString gives null when no context is current, and a std::string must not be built from
    // null.
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " (" + str(GL_RENDERER) + ")";
}

}  // namespace mt
