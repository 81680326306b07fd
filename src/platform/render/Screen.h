#pragma once
#include <glm/glm.hpp>

namespace mt {

// Size of the screen (the window's drawable area) in pixels. The window sets it; headless runs
// keep 1280 x 720 unless a test or the app sets another size.
class Screen {
public:
    static int width();
    static int height();
    static glm::ivec2 size() { return {width(), height()}; }
    static void SetSize(int width, int height);
    static bool fullScreen();
    static void SetFullScreenFlag(bool on);   // reported by the window
};

}  // namespace mt
