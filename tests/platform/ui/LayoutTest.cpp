#include <gtest/gtest.h>

#include "UiFixture.h"

namespace mt::ui::test {
namespace {

struct ScreenCase {
    glm::ivec2 screen;
};

class CornerButton : public ::testing::TestWithParam<ScreenCase> {};

// The in-level controls sit in a lower corner 20 units in from both edges, at every resolution.
TEST_P(CornerButton, SitsTwentyReferenceUnitsFromTheCorner) {
    const glm::ivec2 screen = GetParam().screen;
    UiWorld world(screen);
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        canvas = c.GetComponent<Canvas>();
        GameObject& b = GameObject::Create("Button", &c.transform());
        rt = &Place(b, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {240, 120});
    });
    const float scale = canvas->scaleFactor();
    EXPECT_FLOAT_EQ(scale, float(screen.x) / 1920.0f);
    const Rect r = rt->screenRect();
    EXPECT_NEAR((float(screen.x) - r.max.x) / scale, 20.0f, 1e-3f);
    EXPECT_NEAR(r.min.y / scale, 20.0f, 1e-3f);
    EXPECT_NEAR(r.width() / scale, 240.0f, 1e-3f);
    EXPECT_NEAR(r.height() / scale, 120.0f, 1e-3f);
    // The pivot is the lower-right corner.
    EXPECT_NEAR(rt->position().x, r.max.x, 1e-3f);
    EXPECT_NEAR(rt->position().y, r.min.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CornerButton,
                         ::testing::Values(ScreenCase{{1280, 720}}, ScreenCase{{1920, 1080}}));

TEST(CanvasScale, BlendsWidthAndHeightRatios) {
    const glm::vec2 ref{1920, 1080};
    struct Row {
        glm::vec2 screen;
        float match, expected;
    } rows[] = {
        {{1280, 720}, 0.5f, 2.0f / 3.0f},
        {{3840, 2160}, 0.0f, 2.0f},
        {{2400, 1080}, 0.0f, 1.25f},     // wide phone, keep width
        {{2400, 1080}, 1.0f, 1.0f},      // wide phone, keep height
        {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
        {{1024, 768}, 1.0f, 768.0f / 1080.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(Canvas::ScaleFor(r.screen, ref, r.match), r.expected, 1e-5f) << r.screen.x << "x" << r.screen.y;
}

// Stretched and nested rectangles, an offset pivot and a Transform scale that stretches children.
TEST(RectTransformTest, NestedAnchorsPivotsAndScale) {
    UiWorld world({1920, 1080});
    GameObject *panel = nullptr, *bar = nullptr, *knob = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        panel = &GameObject::Create("Panel", &c.transform());
        Place(*panel, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {-40, -40});   // 920 x 500 centred
        bar = &GameObject::Create("Bar", &panel->transform());
        Place(*bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50});   // top strip, 10 below the top
        knob = &GameObject::Create("Knob", &bar->transform());
        Place(*knob, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {5, 0}, {30, 30});
    });
    const Rect p = FrameOf(*panel).screenRect();
    EXPECT_EQ(p.min, glm::vec2(500, 290));
    EXPECT_EQ(p.max, glm::vec2(1420, 790));
    const Rect b = FrameOf(*bar).screenRect();
    EXPECT_EQ(b.min, glm::vec2(510, 730));
    EXPECT_EQ(b.max, glm::vec2(1410, 780));
    const Rect k = FrameOf(*knob).screenRect();
    EXPECT_EQ(k.min, glm::vec2(515, 740));
    EXPECT_EQ(k.max, glm::vec2(545, 770));

    // Scaling the panel by half about its pivot (its centre) shrinks everything inside with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    const Rect p2 = FrameOf(*panel).screenRect();
    EXPECT_EQ(p2.min, glm::vec2(730, 415));
    EXPECT_EQ(p2.max, glm::vec2(1190, 665));
    const Rect k2 = FrameOf(*knob).screenRect();
    EXPECT_EQ(k2.size(), glm::vec2(15, 15));
    EXPECT_EQ(k2.min, glm::vec2(730 + 5 * 0.5f + 10 * 0.5f, 665 - 10 * 0.5f - 25 * 0.5f - 7.5f));
}

// Game code moves elements by screen position (the joystick knob follows the finger).
TEST(RectTransformTest, SetPositionAndSizeWorkInScreenPixelsAndUnits) {
    UiWorld world({1280, 720});
    RectTransform* rt = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        GameObject& o = GameObject::Create("Spot", &c.transform());
        rt = &Place(o, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {60, 60});
    });
    rt->SetPosition({640, 360});
    EXPECT_NEAR(rt->position().x, 640, 1e-3f);
    EXPECT_NEAR(rt->position().y, 360, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.x, 960, 1e-3f);   // 640 px at 2/3 px per unit
    EXPECT_NEAR(rt->anchoredPosition.y, 540, 1e-3f);

    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetSize({300, 60});
    EXPECT_NEAR(rt->size().x, 300, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta.x, 300 - 1920, 1e-3f);
}

}  // namespace
}  // namespace mt::ui::test
