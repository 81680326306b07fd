#pragma once
// A fixture for tests that draw a world with the real GL renderer into an offscreen window.
// Skipped where no GL context can be made. Needs platform_render linked.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "kit/HeadlessWorld.h"
#include "kit/OffscreenWindow.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace mt::kit {

// `World` is HeadlessWorld or a world of its kind; one that takes the screen size is given it.
template <class World = HeadlessWorld>
class DrawingTest : public ::testing::Test {
protected:
    explicit DrawingTest(glm::ivec2 size = {320, 180}) : size_(size) {}

    // A fixture that adds to this checks `Drawing()` before going on.
    void SetUp() override {
        std::string error;
        window = OpenOffscreenWindow(size_.x, size_.y, error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        // The window came before the engine: its screen is the window's.
        const glm::ivec2 size = window->drawableSize();
        if constexpr (std::is_constructible_v<World, glm::ivec2>) {
            world = std::make_unique<World>(size);
        } else {
            world = std::make_unique<World>();
            Screen::SetSize(size.x, size.y);
        }
        renderer = &world->engine().template Module<GLRenderer>();
        ASSERT_TRUE(renderer->ok());
    }
    void TearDown() override {
        world.reset();   // the renderer goes with the engine, before the context
        window.reset();
    }
    bool Drawing() const { return renderer && renderer->ok(); }

    // One frame, then what is on the screen.
    mt::Image Frame() {
        world->Step();
        return renderer->ReadScreen();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    GLRenderer* renderer = nullptr;

private:
    glm::ivec2 size_;
};

// The pixel at a screen point (origin bottom-left; the image's rows run top-down).
inline glm::ivec3 Px(const mt::Image& img, glm::vec2 screen) {
    const std::uint8_t* p = img.at(int(screen.x), img.height - 1 - int(screen.y));
    return {p[0], p[1], p[2]};
}

}  // namespace mt::kit
