#pragma once
// A real GL ES context for tests that draw: SDL's offscreen driver needs no X server. Null (with
// the reason in `error`) where no context can be made; the test then skips.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace mt::kit {

inline std::unique_ptr<Window> OpenOffscreenWindow(int width, int height, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    return Window::Open(o, &error);
}

}  // namespace mt::kit
