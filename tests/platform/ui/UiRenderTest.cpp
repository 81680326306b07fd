#include <gtest/gtest.h>

#include <cstdlib>

#include "UiFixture.h"
#include "kit/DrawingTest.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/LineRenderer.h"

namespace mt::ui::test {
namespace {

// Draws a canvas with a real GL ES context on SDL's offscreen driver; skipped without one.
class UiRenderTest : public kit::DrawingTest<UiWorld> {
protected:
    UiRenderTest() : DrawingTest({640, 360}) {}
};

using kit::Px;

// At 640 x 360 a reference unit is a third of a pixel.
TEST_F(UiRenderTest, CanvasDrawsImagesTextAndLinesOverTheCameras) {
    world->Open("S", [&](Scene& s) {
        GameObject& cam = s.CreateObject("Main Camera");
        cam.AddComponent<Camera>().backgroundColor = {0, 0, 0.5f, 1};
        GameObject& c = world->Canvas(s);
        UiObject("Red", c, {300, 300}, {300, 300}).AddComponent<Image>().color = {1, 0, 0, 1};
        // Top half white, bottom half green: the picture must not come out upside down.
        auto tex = Texture::FromRGBA(1, 2, std::vector<std::uint8_t>{255, 255, 255, 255, 0, 255, 0, 255}.data());
        tex->linearFilter = false;
        UiObject("Raw", c, {900, 300}, {300, 300}).AddComponent<RawImage>().texture = tex;
        GameObject& caption = UiObject("Caption", c, {960, 800}, {1800, 200});
        auto& text = caption.AddComponent<Text>();
        text.text = "Mossy Trail 林间小路 森の小道 숲길";
        text.fontSize = 120;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = {1, 1, 0, 1};
        auto& line = UiObject("Line", c, {0, 0}, {0, 0}).AddComponent<LineRenderer>();
        line.GetComponent<RectTransform>()->pivot = {0, 0};
        line.points = {{1200, 150}, {1800, 150}};
        line.width = 30;
        line.color = {0, 1, 1, 1};
    });
    world->Step();
    const mt::Image img = renderer->ReadScreen();
    ASSERT_EQ(img.width, 640);

    EXPECT_EQ(Px(img, {100, 100}), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Px(img, {300, 140}), glm::ivec3(255, 255, 255));
    EXPECT_EQ(Px(img, {300, 60}), glm::ivec3(0, 255, 0));
    EXPECT_EQ(Px(img, {500, 50}), glm::ivec3(0, 255, 255));
    EXPECT_EQ(Px(img, {500, 200}), glm::ivec3(0, 0, 128));   // background between them

    // The caption's band holds yellow glyph pixels in every script's part of the line.
    const int y0 = 360 - int(800.0f / 3.0f) - 20, y1 = 360 - int(800.0f / 3.0f) + 20;
    int yellowColumns[4] = {0, 0, 0, 0};
    for (int x = 20; x < 620; ++x) {
        bool yellow = false;
        for (int y = y0; y < y1 && !yellow; ++y) {
            const std::uint8_t* p = img.at(x, y);
            yellow = p[0] > 200 && p[1] > 200 && p[2] < 100;
        }
        if (yellow) ++yellowColumns[std::min(3, (x - 20) / 150)];
    }
    for (int part = 0; part < 4; ++part) EXPECT_GT(yellowColumns[part], 10) << "part " << part;
    EXPECT_GT(renderer->stats().overlayDraws, 0);
}

}  // namespace
}  // namespace mt::ui::test
