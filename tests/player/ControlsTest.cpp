// On-screen joystick, direction pad and touch line: each yields (h, v) along screen right and up.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/UiFixture.h"
#include "player/Buttons.h"
#include "player/DirectionController.h"
#include "player/Joystick.h"

namespace mt {
namespace {

using ui::test::Place;
using ui::test::UiObject;
using ui::test::UiWorld;

// Both centres are in canvas reference units. The 400-unit base spans x 200 to 600 and the
// 300-unit pad x 1350 to 1650, so a press meant for one control can't land on the other.
constexpr glm::vec2 kStickCenter{400, 300};
constexpr glm::vec2 kPadCenter{1500, 300};

// A 400-unit stick base with a 300-unit knob at its centre, and a 300-unit pad with a 60-unit
// indicator, both laid out in canvas reference units.
struct ControlsScene {
    // Plain pointers into the opened scene, filled in by Build. They own nothing and are only good
    // while the world that opened the scene lives.
    Joystick* joystick = nullptr;
    Buttons* pad = nullptr;
    GameObject* stickBase = nullptr;
    GameObject* padObject = nullptr;

    void Build(UiWorld& world, Scene& s) {
        GameObject& canvas = world.Canvas(s);
        GameObject& base = UiObject("Joystick", canvas, kStickCenter, {400, 400});
        base.AddComponent<ui::Image>();
        stickBase = &base;
        GameObject& knob = GameObject::Create("Knob", &base.transform());
        Place(knob, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), {300, 300});
        knob.AddComponent<ui::Image>();
        joystick = &knob.AddComponent<Joystick>();

        GameObject& padObj = UiObject("Buttons", canvas, kPadCenter, {300, 300});
        padObj.AddComponent<ui::Image>();
        GameObject& spot = GameObject::Create("Spot", &padObj.transform());
        Place(spot, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), {60, 60});
        spot.AddComponent<ui::Image>();
        pad = &padObj.AddComponent<Buttons>();
        pad->spot = &spot;
        padObject = &padObj;
    }
};

// Screen pixels, not reference units: the two agree at 1920x1080, but at 1280x720 a unit is two
// thirds of a pixel.
glm::vec2 KnobPosition(const Joystick& j) { return j.GetComponent<ui::RectTransform>()->position(); }
glm::vec2 SpotPosition(const Buttons& b) { return b.spot->GetComponent<ui::RectTransform>()->position(); }

struct StickCase {
    const char* what;
    glm::ivec2 screen;
    glm::vec2 offset;        // from the knob's rest, screen pixels
    // A third of the knob's on-screen width, cut to a whole number: 300 / 3 = 100 at full size,
    // 200 / 3 = 66 on the smaller screen.
    int range;
    glm::vec2 axes;
    glm::vec2 knobOffset;    // where the knob ends up
};

class JoystickDragTest : public ::testing::TestWithParam<StickCase> {};

// Follows one drag from press to release. The knob's offset is cut to whole pixels and held within
// the range, and the axes are that offset divided by the range: (300, 400) has length 500, so it
// shrinks to (60, 80) and gives (0.6, 0.8).
TEST_P(JoystickDragTest, KnobStaysInRangeAndAxesFollowIt) {
    const StickCase& c = GetParam();
    UiWorld world(c.screen);
    ControlsScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s); });
    ASSERT_EQ(scene.joystick->MovementRange, c.range);
    glm::vec2 rest = KnobPosition(*scene.joystick);
    // The stick must record its rest position during opening, before any input, since release and
    // reset bring the knob back there.
    EXPECT_EQ(glm::vec2(scene.joystick->m_StartPos), rest);

    // Press and move each get their own step, so the press on the knob has been handled before the
    // drag begins.
    InputFeed::PointerDown(0, rest);
    world.Step();
    InputFeed::PointerMove(0, rest + c.offset);
    world.Step();
    EXPECT_NEAR(scene.joystick->GetHorizontal(), c.axes.x, 1e-5f) << c.what;
    EXPECT_NEAR(scene.joystick->GetVertical(), c.axes.y, 1e-5f) << c.what;
    glm::vec2 moved = KnobPosition(*scene.joystick) - rest;
    EXPECT_NEAR(moved.x, c.knobOffset.x, 1e-3f) << c.what;
    EXPECT_NEAR(moved.y, c.knobOffset.y, 1e-3f) << c.what;
    EXPECT_LE(glm::length(moved), float(c.range) + 1e-3f) << c.what;

    InputFeed::PointerUp(0, rest + c.offset);
    world.Step();
    EXPECT_EQ(scene.joystick->GetHorizontal(), 0.0f);
    EXPECT_EQ(scene.joystick->GetVertical(), 0.0f);
    EXPECT_NEAR(glm::length(KnobPosition(*scene.joystick) - rest), 0.0f, 1e-3f) << "released knob springs back";
}

// The fractional offsets pin down truncation toward zero: -40.9 becomes -40 and -99.9 becomes -99,
// where rounding down would give -41 and -100.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoystickDragTest,
    ::testing::Values(
        StickCase{"past the range to the right", {1920, 1080}, {250, 0}, 100, {1, 0}, {100, 0}},
        StickCase{"inside the range, truncated", {1920, 1080}, {30.7f, -40.9f}, 100, {0.3f, -0.4f}, {30, -40}},
        StickCase{"diagonal, clamped to the circle", {1920, 1080}, {300, 400}, 100, {0.6f, 0.8f}, {60, 80}},
        StickCase{"left and down", {1920, 1080}, {-99.9f, 0}, 100, {-0.99f, 0}, {-99, 0}},
        // 300 reference units are 200 pixels here: the travel is a third of what the player sees.
        StickCase{"smaller screen, range in pixels", {1280, 720}, {250, 0}, 66, {1, 0}, {66, 0}}));

// The press is 50 pixels off centre both ways, still on the 300-unit knob. A stick that jumped to
// the finger on press would read 0.5 on each axis, so this tells it apart from the direction pad,
// which does react to a press.
TEST(JoystickTest, PressWithoutDragDoesNothing) {
    UiWorld world;
    ControlsScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s); });
    glm::vec2 rest = KnobPosition(*scene.joystick);
    InputFeed::PointerDown(0, rest + glm::vec2(50, 50));
    world.Step(3);
    EXPECT_EQ(scene.joystick->GetHorizontal(), 0.0f);
    EXPECT_EQ(scene.joystick->GetVertical(), 0.0f);
    EXPECT_EQ(KnobPosition(*scene.joystick), rest);
}

TEST(JoystickTest, ResetPositionReturnsKnobAndClearsAxes) {
    UiWorld world;
    ControlsScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s); });
    glm::vec2 rest = KnobPosition(*scene.joystick);
    InputFeed::PointerDown(0, rest);
    world.Step();
    InputFeed::PointerMove(0, rest + glm::vec2(0, 70));
    world.Step();
    // 70 pixels of a 100-pixel range. Without a real deflection first, the zero checks after the
    // reset would prove nothing.
    ASSERT_NEAR(scene.joystick->GetVertical(), 0.7f, 1e-5f);

    // The pause menu hides the stick under a held finger and resets it.
    scene.joystick->ResetPosition();
    // No step runs after the reset and the finger is still down, so the knob and the axes have to
    // be restored within the call itself, not by a later release.
    EXPECT_EQ(KnobPosition(*scene.joystick), rest);
    EXPECT_EQ(scene.joystick->GetVertical(), 0.0f) << "a hidden stick must not keep steering";
}

TEST(JoystickTest, AxesAreRegisteredWhileShown) {
    UiWorld world;
    ControlsScene scene;
    world.Open("S", [&](Scene& s) {
        scene.Build(world, s);
        // With the pad inactive, the stick is the only control in the scene that can account for
        // the registered axes.
        scene.padObject->SetActive(false);
    });
    EXPECT_TRUE(Input::IsVirtualAxisRegistered("Horizontal"));
    EXPECT_TRUE(Input::IsVirtualAxisRegistered("Vertical"));
    // The Joystick sits on the knob, a child of the base, so this checks that hiding the parent
    // reaches it. Registration has to change at once, as no step runs in between.
    scene.stickBase->SetActive(false);
    EXPECT_FALSE(Input::IsVirtualAxisRegistered("Horizontal"));
    EXPECT_FALSE(Input::IsVirtualAxisRegistered("Vertical"));
    scene.stickBase->SetActive(true);
    EXPECT_TRUE(Input::IsVirtualAxisRegistered("Horizontal"));
}

TEST(DirectionPadTest, PressSetsDirectionSlidingKeepsItLiftingClearsIt) {
    UiWorld world;
    ControlsScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s); });
    Buttons& pad = *scene.pad;
    ASSERT_EQ(pad.MovementRange, 100);
    glm::vec2 rest = SpotPosition(pad);
    EXPECT_EQ(rest, kPadCenter);

    // The press alone sets the direction, with no move needed. The offset (-50, 20.5) is cut to
    // (-50, 20) and divided by the range of 100, giving (-0.5, 0.2).
    InputFeed::PointerDown(0, rest + glm::vec2(-50, 20.5f));
    world.Step();
    EXPECT_NEAR(pad.GetHorizontal(), -0.5f, 1e-5f);
    EXPECT_NEAR(pad.GetVertical(), 0.2f, 1e-5f);
    EXPECT_EQ(SpotPosition(pad), rest + glm::vec2(-50, 20));

    // Still inside the pad, whose half size is 150, so the unchanged direction is not a result of
    // the finger leaving it.
    InputFeed::PointerMove(0, rest + glm::vec2(120, -120));
    world.Step();
    EXPECT_NEAR(pad.GetHorizontal(), -0.5f, 1e-5f) << "the press decides, not the slide";
    EXPECT_NEAR(pad.GetVertical(), 0.2f, 1e-5f);

    InputFeed::PointerUp(0, rest + glm::vec2(120, -120));
    world.Step();
    EXPECT_EQ(pad.GetHorizontal(), 0.0f);
    EXPECT_EQ(pad.GetVertical(), 0.0f);
    EXPECT_EQ(SpotPosition(pad), rest);

    // A press at the pad's edge is clamped to the range like the stick.
    InputFeed::PointerDown(0, rest + glm::vec2(0, 149));
    world.Step();
    EXPECT_NEAR(pad.GetVertical(), 1.0f, 1e-5f);
    // 149 pixels is within the pad's half size of 150 but beyond the range of 100, so the spot
    // stops at 100 and the axis at 1.
    EXPECT_EQ(SpotPosition(pad), rest + glm::vec2(0, 100));
}

// Touch control: the camera looks straight down, so the character at the origin is at the screen
// centre and world x, z are screen right, up.
struct TouchScene {
    DirectionController* dc = nullptr;
    GameObject* player = nullptr;
    // Stays null when Build is called without the button, and the controller then gets a null
    // cameraButton.
    GameObject* cameraButton = nullptr;
    ui::LineRenderer* line = nullptr;
    ui::Image* spotImage = nullptr;

    void Build(UiWorld& world, Scene& s, bool withCameraButton) {
        GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 10, 0});
        cam.transform().SetEulerAngles({90, 0, 0});
        cam.AddComponent<Camera>();
        player = &s.CreateObject("Player");
        player->SetTag("Player");

        GameObject& canvas = world.Canvas(s);
        // Anchors and pivot are all at the lower left, so an 80-unit marker's position is its
        // corner and its centre lies 40 further right and up. The expected line points below carry
        // that 40.
        auto lowerLeft = [](GameObject& o, glm::vec2 size) {
            Place(o, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), size);
        };
        GameObject& lineObj = GameObject::Create("DirLine", &canvas.transform());
        Place(lineObj, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f));
        line = &lineObj.AddComponent<ui::LineRenderer>();
        GameObject& playerSpot = GameObject::Create("PlayerSpot", &canvas.transform());
        lowerLeft(playerSpot, {80, 80});
        GameObject& playerImg = GameObject::Create("Image", &playerSpot.transform());
        lowerLeft(playerImg, {80, 80});
        playerImg.AddComponent<ui::Image>().raycastTarget = false;
        if (withCameraButton) {
            cameraButton = &UiObject("CameraButton", canvas, {100, 1000}, {100, 100});
            cameraButton->AddComponent<ui::Image>();
        }
        GameObject& dirSpot = GameObject::Create("DirSpot", &canvas.transform());
        lowerLeft(dirSpot, {80, 80});
        GameObject& spotImg = GameObject::Create("Image", &dirSpot.transform());
        lowerLeft(spotImg, {80, 80});
        spotImage = &spotImg.AddComponent<ui::Image>();
        spotImage->raycastTarget = false;
        spotImage->SetEnabled(false);

        // The object is inactive while the controller is added and wired, so that when it is
        // activated it finds playerSpot, line and cameraButton already set.
        dirSpot.SetActive(false);
        dc = &dirSpot.AddComponent<DirectionController>();
        dc->playerSpot = &playerSpot;
        dc->line = &lineObj;
        dc->cameraButton = cameraButton;
        dirSpot.SetActive(true);
    }
};

TEST(TouchControlTest, SteersFromTheCharacterTowardTheFingerAtAnyDistance) {
    UiWorld world;
    TouchScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s, false); });
    DirectionController& dc = *scene.dc;
    EXPECT_FALSE(dc.playerImage->enabled()) << "the marker is hidden on the first frame";

    // at is in screen pixels and dir is the expected unit vector from the character at (960, 540).
    // The offsets are 300, about 7 and 500 pixels long, yet each must give full strength: (5, 5) /
    // 7.07 = (0.707, 0.707).
    struct Press {
        glm::vec2 at;
        glm::vec2 dir;
    };
    for (const Press& p : {Press{{1260, 540}, {1, 0}}, Press{{965, 545}, {0.70710677f, 0.70710677f}},
                           Press{{960, 40}, {0, -1}}}) {
        InputFeed::PointerDown(0, p.at);
        world.Step();
        EXPECT_NEAR(dc.GetHorizontal(), p.dir.x, 1e-4f) << p.at.x << "," << p.at.y;
        EXPECT_NEAR(dc.GetVertical(), p.dir.y, 1e-4f) << p.at.x << "," << p.at.y;
        EXPECT_TRUE(scene.spotImage->enabled());
        EXPECT_TRUE(scene.line->enabled());
        InputFeed::PointerUp(0, p.at);
        world.Step(2);   // the release frame still counts as held
        EXPECT_EQ(dc.direction, glm::vec2(0.0f));
        EXPECT_FALSE(scene.spotImage->enabled());
        EXPECT_FALSE(scene.line->enabled());
    }

    // The drawn line is the steering line shortened by a tenth at both ends.
    InputFeed::PointerDown(0, {1260, 540});
    world.Step();
    // The points are indexed next, so a wrong count must end the test here.
    ASSERT_EQ(scene.line->points.size(), 2u);
    // The line is 300 pixels long, so a tenth is 30. Its ends move in from 1000 to 1030 and from
    // 1300 to 1270, and its height is 540 + 40 = 580.
    EXPECT_NEAR(scene.line->points[0].x, 960 + 40 + 30, 1e-3f);
    EXPECT_NEAR(scene.line->points[1].x, 1260 + 40 - 30, 1e-3f);
    EXPECT_NEAR(scene.line->points[0].y, 580, 1e-3f);

    // A finger right on the character: both ends coincide, no direction and no NaN.
    InputFeed::PointerMove(0, {960, 540});
    world.Step();
    EXPECT_TRUE(scene.spotImage->enabled());
    // The direction may keep a tiny remainder from projecting the character to the screen, but the
    // axes must read exactly zero.
    EXPECT_LT(glm::length(dc.direction), 0.01f);
    EXPECT_EQ(dc.GetHorizontal(), 0.0f);
    EXPECT_EQ(dc.GetVertical(), 0.0f);
}

TEST(TouchControlTest, FingerInThePhotoButtonZoneKeepsTheLastDirection) {
    UiWorld world;
    TouchScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s, true); });
    DirectionController& dc = *scene.dc;
    // The button's centre (100, 1000), 100 square: 60 % of its size around it, no left bound.
    EXPECT_FLOAT_EQ(dc.maxX, 160);
    EXPECT_FLOAT_EQ(dc.minY, 940);
    EXPECT_FLOAT_EQ(dc.maxY, 1060);

    InputFeed::PointerDown(0, {960, 840});
    world.Step();
    ASSERT_NEAR(dc.GetVertical(), 1.0f, 1e-5f);
    // x 150 is under 160 and y 950 lies between 940 and 1060, so the finger is in the zone. Two
    // steps show that the direction is held, not just late to change.
    InputFeed::PointerMove(0, {150, 950});
    world.Step(2);
    EXPECT_NEAR(dc.GetVertical(), 1.0f, 1e-5f) << "sliding into the zone keeps steering up";
    // Only x leaves the zone, by 10 pixels. The offset from the character is now (-790, 410), so
    // the horizontal axis comes to about -0.89, hence the bounds of -1 and 0.
    InputFeed::PointerMove(0, {170, 950});
    world.Step();
    EXPECT_GT(dc.GetHorizontal(), -1.0f);
    EXPECT_LT(dc.GetHorizontal(), 0.0f) << "out of the zone the finger steers again";
    InputFeed::PointerUp(0, {170, 950});
    world.Step(2);
    EXPECT_EQ(dc.direction, glm::vec2(0.0f));

    // With the photo button hidden there is no zone.
    scene.cameraButton->SetActive(false);
    // This point would be inside the zone if the button were shown. The last release cleared the
    // direction, so a zone still in force would leave both axes at zero and fail the checks.
    InputFeed::PointerDown(0, {60, 1000});
    world.Step();
    EXPECT_LT(dc.GetHorizontal(), 0.0f);
    EXPECT_GT(dc.GetVertical(), 0.0f);
}

TEST(TouchControlTest, HidingTheControlDropsTheDirection) {
    UiWorld world;
    TouchScene scene;
    world.Open("S", [&](Scene& s) { scene.Build(world, s, false); });
    InputFeed::PointerDown(0, {960, 840});
    world.Step();
    ASSERT_NE(scene.dc->direction, glm::vec2(0.0f));
    // The finger stays down and no step follows, so hiding the control has to clear the direction
    // by itself.
    scene.dc->gameObject().SetActive(false);
    EXPECT_EQ(scene.dc->GetHorizontal(), 0.0f);
    EXPECT_EQ(scene.dc->GetVertical(), 0.0f);
}

}  // namespace
}  // namespace mt
