// Switching, placing, hiding and calibrating the control methods through the player character,
// and the one direction convention every method feeds into it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "player/ControlsWorld.h"

namespace mt {
namespace {

using test::ControlsWorld;
using test::Hold;

// Expected state of the on-screen controls for one method. The touch flag stands for two objects,
// the direction spot and its line, which must go together.
struct Visibility {
    int inputType;
    bool joystick, buttons, touch;
};

// Runs every method through the same switch. Tilt hides all the controls, and the unknown value 99
// must leave each of them as it was, which is on.
TEST(ControlsSetupTest, SetInputTypeShowsOnlyTheChosenControl) {
    ControlsWorld world;
    world.OpenLevel(2, false);
    // Start from everything shown, so "no change" is visible too.
    const Visibility cases[] = {{Constants::INPUT_TYPE_TOUCH, false, false, true},
                                {Constants::INPUT_TYPE_JOYSTICK, true, false, false},
                                {Constants::INPUT_TYPE_GYRO, false, false, false},
                                {Constants::INPUT_TYPE_BUTTONS, false, true, false},
                                {99, true, true, true}};
    for (const Visibility& c : cases) {
        // All four objects are forced on before each case; otherwise a control hidden by the
        // previous case could pass for one hidden by this one.
        for (GameObject* o : {world.controls.joystickObject, world.controls.buttonsObject, world.controls.dirSpot,
                              world.controls.dirLine})
            o->SetActive(true);
        world.gm->inputType = c.inputType;
        world.pc->setInputType();
        EXPECT_EQ(world.controls.joystickObject->activeSelf(), c.joystick) << c.inputType;
        EXPECT_EQ(world.controls.buttonsObject->activeSelf(), c.buttons) << c.inputType;
        EXPECT_EQ(world.controls.dirSpot->activeSelf(), c.touch) << c.inputType;
        EXPECT_EQ(world.controls.dirLine->activeSelf(), c.touch) << c.inputType;
    }
}

TEST(ControlsSetupTest, SideSettingPlacesTheControlAndTheFaceCameraInOppositeCorners) {
    ControlsWorld world;
    world.OpenLevel(2, false);
    Camera* face = world.pc->faceCamera;
    ASSERT_NE(face, nullptr);

    world.gm->inputType = Constants::INPUT_TYPE_JOYSTICK;
    world.gm->inputPosition = Constants::INPUT_POS_LEFT;
    world.pc->setInputType();
    // Both objects are placed, though only the joystick is in use, so a later switch to the pad
    // finds it in the right corner.
    for (GameObject* o : {world.controls.joystickObject, world.controls.buttonsObject}) {
        ui::RectTransform& r = world.rectOf(o);
        EXPECT_EQ(r.anchorMin, glm::vec2(0, 0));
        EXPECT_EQ(r.anchorMax, glm::vec2(0, 0));
        EXPECT_EQ(r.pivot, glm::vec2(0, 0));
        // Anchors and pivot share the bottom left corner, so (20, 20) is the plain gap between the
        // control and the screen edges. On the right side the same gap becomes (-20, 20).
        EXPECT_EQ(r.anchoredPosition, glm::vec2(20, 20));
    }
    // The face camera sits flush with the right edge, 0.82 + 0.18 = 1, opposite the control on the
    // left.
    EXPECT_EQ(face->rect, glm::vec4(0.82f, 0.0f, 0.18f, 0.33f));
    // The stick's rest moved with it: a drag from the new rest steers, not a jump back.
    glm::vec2 leftRest = world.knobPosition();
    EXPECT_LT(leftRest.x, 960.0f);
    // The stored rest must be renewed together with the placement, because deflection is measured
    // from it. A rest left in the old corner would read as a huge push.
    EXPECT_EQ(glm::vec2(world.joystick().m_StartPos), leftRest);

    world.gm->inputPosition = Constants::INPUT_POS_RIGHT;
    world.pc->setInputType();
    for (GameObject* o : {world.controls.joystickObject, world.controls.buttonsObject}) {
        ui::RectTransform& r = world.rectOf(o);
        EXPECT_EQ(r.anchorMin, glm::vec2(1, 0));
        EXPECT_EQ(r.pivot, glm::vec2(1, 0));
        EXPECT_EQ(r.anchoredPosition, glm::vec2(-20, 20));
    }
    EXPECT_EQ(face->rect, glm::vec4(0.0f, 0.0f, 0.18f, 0.33f));
    EXPECT_GT(world.joystick().m_StartPos.x, 960.0f);

    // Tilt has nothing on screen: on the left side the face camera stays where it was.
    world.gm->inputType = Constants::INPUT_TYPE_GYRO;
    // The side changes together with the method. For a control shown on screen, left would send
    // the face camera to x = 0.82; with tilt it must keep the 0 from the step before.
    world.gm->inputPosition = Constants::INPUT_POS_LEFT;
    world.pc->setInputType();
    EXPECT_EQ(face->rect, glm::vec4(0.0f, 0.0f, 0.18f, 0.33f));
}

// Controls can be switched off while a finger is still down, for which no release arrives. The
// held direction must be cleared then, or it would go on steering once they are back.
TEST(ControlsSetupTest, DisablingReleasesAHeldStickOrPad) {
    ControlsWorld world;
    world.OpenLevel(2, false);
    world.gm->inputType = Constants::INPUT_TYPE_JOYSTICK;
    world.pc->setInputType();
    world.Step();
    glm::vec2 rest = world.knobPosition();
    // The press lands on the rest itself and only the move after it deflects the knob, so the 40
    // units are a known push to the right.
    InputFeed::PointerDown(0, rest);
    world.Step();
    InputFeed::PointerMove(0, rest + glm::vec2(40, 0));
    world.Step();
    ASSERT_GT(world.joystick().GetHorizontal(), 0.0f);

    world.pc->EnableControls(false);
    EXPECT_FALSE(world.controls.joystickObject->activeSelf());
    EXPECT_EQ(world.joystick().GetHorizontal(), 0.0f);
    // Exact equality: the knob must be put back on its rest, not merely near it.
    EXPECT_EQ(world.knobPosition(), rest);
    world.pc->EnableControls(true);
    EXPECT_TRUE(world.controls.joystickObject->activeSelf());
    // The finger is lifted here so that the pad's part below begins with a fresh press of pointer
    // 0.
    InputFeed::PointerUp(0, rest + glm::vec2(40, 0));
    world.Step();

    world.gm->inputType = Constants::INPUT_TYPE_BUTTONS;
    world.pc->setInputType();
    world.Step();
    glm::vec2 padRest = glm::vec2(world.pad().m_StartPos);
    // Unlike the stick, the pad needs no drag: pressing 60 units below its rest steers down at
    // once.
    InputFeed::PointerDown(0, padRest + glm::vec2(0, -60));
    world.Step();
    ASSERT_LT(world.pad().GetVertical(), 0.0f);
    world.pc->EnableControls(false);
    EXPECT_FALSE(world.controls.buttonsObject->activeSelf());
    EXPECT_EQ(world.pad().GetVertical(), 0.0f);

    world.gm->inputType = Constants::INPUT_TYPE_TOUCH;
    world.pc->setInputType();
    world.pc->EnableControls(false);
    EXPECT_FALSE(world.controls.dirSpot->activeSelf());
    EXPECT_FALSE(world.controls.dirLine->activeSelf());
    world.pc->EnableControls(true);
    EXPECT_TRUE(world.controls.dirSpot->activeSelf());
    EXPECT_TRUE(world.controls.dirLine->activeSelf());
}

// Direction of gravity for a device turned from lying flat, which is (0, 0, -1). The quaternions
// multiply right to left, so the turn about x comes first and the one about y second, although y
// is the first argument. Tilted(0, 30) gives about (0, 0.5, -0.866). The result always has length
// 1.
glm::vec3 Tilted(float degreesAboutY, float degreesAboutX) {
    glm::quat q = glm::angleAxis(glm::radians(degreesAboutY), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(degreesAboutX), glm::vec3(1, 0, 0));
    return q * glm::vec3(0, 0, -1);
}

TEST(ControlsSetupTest, TiltIsMeasuredFromTheAttitudeWhenPlayBegan) {
    ControlsWorld world;
    world.OpenLevel(2, false);
    // Held at 30 degrees toward the player, not flat.
    glm::vec3 held = Tilted(0, 30);
    // The attitude has to be fed and stepped before setInputType, since what the device reports at
    // that moment becomes the neutral position.
    InputFeed::Tilt(held);
    world.Step();
    world.gm->inputType = Constants::INPUT_TYPE_GYRO;
    world.pc->setInputType();
    EXPECT_FLOAT_EQ(Input::gyroscopeUpdateInterval(), 0.8f);

    // The calibrated attitude must come out as a flat device, (0, 0, -1), so holding still at 30
    // degrees steers nowhere.
    glm::vec3 atRest = world.pc->FixAcceleration(held);
    EXPECT_NEAR(atRest.x, 0.0f, 1e-5f);
    EXPECT_NEAR(atRest.y, 0.0f, 1e-5f);
    EXPECT_NEAR(atRest.z, -1.0f, 1e-5f);

    // No dead zone: one degree either way already steers, along screen right or up.
    glm::vec3 right = world.pc->FixAcceleration(Tilted(1, 30));
    EXPECT_GT(std::abs(right.x), 1e-3f);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);
    // 29 degrees is one degree short of the calibrated 30, so the change must show up in y alone.
    glm::vec3 forward = world.pc->FixAcceleration(Tilted(0, 29));
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    EXPECT_GT(std::abs(forward.y), 1e-3f);

    // Controls off (photo, exit): no direction at all; on again: the same calibration.
    world.pc->EnableControls(false);
    // Off means the zero vector, not the neutral (0, 0, -1), and it holds for a strong tilt as
    // well.
    EXPECT_EQ(world.pc->FixAcceleration(Tilted(20, 10)), glm::vec3(0.0f));
    world.pc->EnableControls(true);
    // Compared with the reading taken before the controls went off: switching them back on must
    // not shift the neutral position.
    EXPECT_NEAR(world.pc->FixAcceleration(Tilted(1, 30)).x, right.x, 1e-6f);
}

// Every method feeds the same (h, v): screen right and up are world +x and +z. A bot steering
// through the controls moves the character exactly like a player. On the desktop the arrow keys,
// WASD and a gamepad move whichever on-screen control is shown, and a finger or the mouse on the
// control wins over them.
struct Steer {
    // Appears in failure messages and, through SteerName, in the test's name. Two entries may
    // therefore not differ in punctuation or spacing alone, since googletest needs unique names.
    const char* what;
    int inputType;
    // Runs once the control is shown and the character has settled. It may step the world itself,
    // and it leaves the input held, because the test goes on stepping to see where the character
    // rolls.
    std::function<void(ControlsWorld&)> press;
    // Must have length 1, as it is compared by a dot product; that is why the diagonal entries are
    // normalized.
    glm::vec2 screenDirection;
    // A phone reports its attitude, held level when play begins; without one (a desktop) the
    // keys and the gamepad tip it.
    bool phone = false;
};

// The table is built on the first call and then kept, so the registration at the end of the file
// can use it regardless of the order in which globals are initialised.
const std::vector<Steer>& Steers() {
    static const std::vector<Steer> steers = {
        {"touch right of the character", Constants::INPUT_TYPE_TOUCH,
         [](ControlsWorld&) { InputFeed::PointerDown(0, {1400, 540}); }, {1, 0}},
        {"touch above the character", Constants::INPUT_TYPE_TOUCH,
         [](ControlsWorld&) { InputFeed::PointerDown(0, {960, 900}); }, {0, 1}},
        {"stick dragged right", Constants::INPUT_TYPE_JOYSTICK,
         [](ControlsWorld& w) {
             // The knob is grabbed where it rests and dragged a frame later, so the press alone
             // causes no deflection.
             glm::vec2 rest = w.knobPosition();
             InputFeed::PointerDown(0, rest);
             w.Step();
             InputFeed::PointerMove(0, rest + glm::vec2(200, 0));
         },
         {1, 0}},
        {"pad pressed low", Constants::INPUT_TYPE_BUTTONS,
         [](ControlsWorld& w) { InputFeed::PointerDown(0, glm::vec2(w.pad().m_StartPos) + glm::vec2(0, -90)); },
         {0, -1}},
        {"device tilted right", Constants::INPUT_TYPE_GYRO,
         [](ControlsWorld&) { InputFeed::Tilt(glm::normalize(glm::vec3(0.3f, 0.0f, -1.0f))); }, {1, 0}, true},
        {"device tilted away, top edge down", Constants::INPUT_TYPE_GYRO,
         [](ControlsWorld&) { InputFeed::Tilt(glm::normalize(glm::vec3(0.0f, 0.3f, -1.0f))); }, {0, 1}, true},
        {"stick, right arrow", Constants::INPUT_TYPE_JOYSTICK, [](ControlsWorld&) { Hold({Key::Right}); }, {1, 0}},
        {"stick, W", Constants::INPUT_TYPE_JOYSTICK, [](ControlsWorld&) { Hold({Key::W}); }, {0, 1}},
        {"stick, gamepad stick left", Constants::INPUT_TYPE_JOYSTICK,
         [](ControlsWorld&) { InputFeed::GamepadStick({-0.6f, 0.0f}); }, {-1, 0}},
        {"pad, down arrow", Constants::INPUT_TYPE_BUTTONS, [](ControlsWorld&) { Hold({Key::Down}); }, {0, -1}},
        {"pad, A", Constants::INPUT_TYPE_BUTTONS, [](ControlsWorld&) { Hold({Key::A}); }, {-1, 0}},
        {"pad, up and right", Constants::INPUT_TYPE_BUTTONS, [](ControlsWorld&) { Hold({Key::Up, Key::Right}); },
         glm::normalize(glm::vec2(1, 1))},
        {"touch, right arrow", Constants::INPUT_TYPE_TOUCH, [](ControlsWorld&) { Hold({Key::Right}); }, {1, 0}},
        {"touch, S and D", Constants::INPUT_TYPE_TOUCH, [](ControlsWorld&) { Hold({Key::S, Key::D}); },
         glm::normalize(glm::vec2(1, -1))},
        {"tilt, up arrow", Constants::INPUT_TYPE_GYRO, [](ControlsWorld&) { Hold({Key::Up}); }, {0, 1}},
        // A finger on the control wins over a held key.
        {"stick dragged left against the right arrow", Constants::INPUT_TYPE_JOYSTICK,
         [](ControlsWorld& w) {
             // The key gets a frame of its own first, so it is already steering when the finger
             // arrives. The knob has left its rest by then, which is why the rest is taken from
             // m_StartPos and not from the knob's position.
             Hold({Key::Right});
             w.Step();
             glm::vec2 rest = glm::vec2(w.joystick().m_StartPos);
             InputFeed::PointerDown(0, rest);
             w.Step();
             InputFeed::PointerMove(0, rest + glm::vec2(-200, 0));
         },
         {-1, 0}},
        {"pad pressed high against the down arrow", Constants::INPUT_TYPE_BUTTONS,
         [](ControlsWorld& w) {
             // Here too the key steers before the finger lands. The press is 90 units above the
             // stored rest, the opposite way, so a mere mix of the two could not pass.
             Hold({Key::Down});
             w.Step();
             InputFeed::PointerDown(0, glm::vec2(w.pad().m_StartPos) + glm::vec2(0, 90));
         },
         {0, 1}},
        {"touch left of the character against D", Constants::INPUT_TYPE_TOUCH,
         [](ControlsWorld& w) {
             Hold({Key::D});
             w.Step();
             InputFeed::PointerDown(0, {500, 540});
         },
         {-1, 0}},
    };
    return steers;
}

// Turns a description into a test name, since googletest accepts no spaces or commas there.
// Letters and digits are kept and each word starts with a capital: "stick, right arrow" becomes
// StickRightArrow, and "pad, up and right" becomes PadUpAndRight.
std::string SteerName(const ::testing::TestParamInfo<Steer>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param.what; *c; ++c) {
        // The cast is needed because the character functions are undefined for negative values,
        // which a plain char can hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            // A comma followed by a space sets the flag twice, which still makes a single word
            // break.
            upper = true;
        }
    }
    return name;
}

// The fixture holds nothing; each case opens its own world in the test body.
class ControlsDirectionTest : public ::testing::TestWithParam<Steer> {};

TEST_P(ControlsDirectionTest, EveryMethodRollsTheCharacterTheWayItPoints) {
    const Steer& s = GetParam();
    ControlsWorld world;
    world.OpenLevel(2, false);
    // Phone cases start level, and this must come before setInputType so that level is what gets
    // calibrated. The tilt applied later by press then counts in full.
    if (s.phone) InputFeed::Tilt({0, 0, -1});
    world.Step();
    world.gm->inputType = s.inputType;
    world.pc->setInputType();
    world.StepPhysics(10);   // settle on the floor
    glm::vec3 start = world.playerPosition();

    s.press(world);
    world.StepPhysics(40);
    glm::vec3 moved = world.playerPosition() - start;
    // The floor lies in x and z, so height is dropped and world z takes the place of screen up.
    glm::vec2 ground(moved.x, moved.z);
    // Stops the case before the division by length: a character that hardly moved has no
    // meaningful direction, and a zero vector cannot be normalized.
    ASSERT_GT(glm::length(ground), 0.2f) << s.what;
    glm::vec2 dir = glm::normalize(ground);
    // Both vectors have length 1, so the dot product is the cosine of the angle between them. 0.95
    // allows about 18 degrees of drift, while a diagonal taken for a straight direction would give
    // 0.71 and fail.
    EXPECT_GT(glm::dot(dir, s.screenDirection), 0.95f) << s.what << ": moved " << moved.x << ", " << moved.z;
}

// Makes one test per table entry, so a new way of steering needs only a new row in Steers.
INSTANTIATE_TEST_SUITE_P(Methods, ControlsDirectionTest, ::testing::ValuesIn(Steers()), SteerName);

}  // namespace
}  // namespace mt
