/*
 * Holds the screen size and full-screen flag in one ScreenState that the static methods share
 * through State().
 */
#include "Screen.h"

#include <algorithm>

#include "../engine/Engine.h"

namespace mt {

namespace {
struct ScreenState {
    int width = 1280, height = 720;
    bool fullScreen = false;
};
ScreenState& State() { return EngineState<ScreenState>(); }
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
void Screen::SetSize(int width, int height) {
    // A side below 1 becomes 1, so 0 x 720 is stored as 1 x 720.
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
}
bool Screen::fullScreen() { return State().fullScreen; }
void Screen::SetFullScreenFlag(bool on) { State().fullScreen = on; }

}  // namespace mt
