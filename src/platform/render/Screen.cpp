#include "Screen.h"

#include <algorithm>

namespace mt {

namespace {
int gWidth = 1280, gHeight = 720;
bool gFullScreen = false;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}
bool Screen::fullScreen() { return gFullScreen; }
void Screen::SetFullScreenFlag(bool on) { gFullScreen = on; }

}  // namespace mt
