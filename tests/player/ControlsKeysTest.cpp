// Desktop steering: the arrow keys, WASD and a gamepad move whichever on-screen control is shown,
// so the screen shows what steers, and a finger or the mouse on the control wins over them. Which
// way each of them rolls the character is in the one direction table of ControlsSetupTest.
#include <gtest/gtest.h>

#include "core/Constants.h"
#include "platform/ui/Graphic.h"
#include "player/ControlsWorld.h"

namespace mt {
namespace {

using test::ControlsWorld;
using test::Hold;
using test::Release;

// The level with the chosen method shown, the character settled on the floor.
void OpenWith(ControlsWorld& world, int inputType) {
    // The order matters: the method is written to the game manager first, because setInputType
    // reads it from there when it decides which control to show. The ten physics steps come last
    // so that the character rests before a test measures anything.
    world.OpenLevel(2, false);
    world.Step();
    world.gm->inputType = inputType;
    world.pc->setInputType();
    world.StepPhysics(10);
}

// The controller sits on the direction spot object. The result of GetComponent is dereferenced
// unchecked, so the world must be open before this is called.
DirectionController& Touch(ControlsWorld& w) { return *w.controls.dirSpot->GetComponent<DirectionController>(); }
glm::vec2 SpotPosition(ControlsWorld& w) { return w.rectOf(w.pad().spot.get()).position(); }
// Displacement of the knob from its rest, zero when nothing steers. The rest is read again on each
// call, so the result stays right after the control has moved to another corner.
glm::vec2 KnobOffset(ControlsWorld& w) { return w.knobPosition() - glm::vec2(w.joystick().m_StartPos); }

// Checks the reported axes and the drawn knob side by side, first for keys and then for the
// gamepad, because both must come from the same clamped direction.
TEST(ControlsKeysTest, KnobFollowsKeysAndStickDiagonalIsUnitAndReleaseSpringsBack) {
    ControlsWorld world;
    OpenWith(world, Constants::INPUT_TYPE_JOYSTICK);
    Joystick& stick = world.joystick();
    const float range = float(stick.MovementRange);
    ASSERT_GT(range, 0.0f);

    Hold({Key::Left});
    world.Step();
    EXPECT_NEAR(stick.GetHorizontal(), -1.0f, 1e-5f);
    EXPECT_NEAR(stick.GetVertical(), 0.0f, 1e-5f);
    EXPECT_NEAR(KnobOffset(world).x, -range, 1e-3f) << "the knob shows the key";

    // Hold adds to the keys already down. Left is still pressed, so the pair points to (-1, 1),
    // which scaled to length 1 gives about (-0.707, 0.707).
    Hold({Key::Up});
    world.Step();
    const float d = std::sqrt(0.5f);
    EXPECT_NEAR(stick.GetHorizontal(), -d, 1e-5f) << "a diagonal is no stronger than a straight key";
    EXPECT_NEAR(stick.GetVertical(), d, 1e-5f);
    EXPECT_NEAR(glm::length(KnobOffset(world)), range, 1e-3f);

    // Left arrow and A together are still one unit left.
    Release({Key::Up});
    // Two keys for the same side must not add up to -2.
    Hold({Key::A});
    world.Step();
    EXPECT_NEAR(stick.GetHorizontal(), -1.0f, 1e-5f);

    Release({Key::Left, Key::A});
    world.Step();
    EXPECT_EQ(stick.GetHorizontal(), 0.0f);
    EXPECT_EQ(stick.GetVertical(), 0.0f);
    EXPECT_NEAR(glm::length(KnobOffset(world)), 0.0f, 1e-3f) << "released keys spring the knob back";

    // A half-pushed stick moves the knob halfway; a full diagonal is clamped to the circle.
    InputFeed::GamepadStick({0.5f, 0.0f});
    world.Step();
    EXPECT_NEAR(stick.GetHorizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(KnobOffset(world).x, 0.5f * range, 1e-3f);
    // The raw stick has length 1.414 here; scaled back to the unit circle it reads about (0.707,
    // -0.707), the same strength as two keys.
    InputFeed::GamepadStick({1.0f, -1.0f});
    world.Step();
    EXPECT_NEAR(stick.GetHorizontal(), d, 1e-5f);
    EXPECT_NEAR(stick.GetVertical(), -d, 1e-5f);
    InputFeed::GamepadStick({0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(stick.GetHorizontal(), 0.0f);
    EXPECT_NEAR(glm::length(KnobOffset(world)), 0.0f, 1e-3f);
}

// Each method gets its own world, so no speed or held control carries over from one pass to the
// next.
TEST(ControlsKeysTest, ReleasedKeysStopTheCharacter) {
    for (int type : {Constants::INPUT_TYPE_JOYSTICK, Constants::INPUT_TYPE_BUTTONS, Constants::INPUT_TYPE_TOUCH}) {
        ControlsWorld world;
        OpenWith(world, type);
        Hold({Key::D});
        world.StepPhysics(40);
        // The character must really have rolled first, otherwise standing still later would prove
        // nothing about the release.
        ASSERT_GT(world.playerPosition().x, 0.2f) << type;

        Release({Key::D});
        // The long wait lets the character coast to a stop. Only the distance covered in the 30
        // steps after it counts, so rolling on for a while is allowed but being driven is not.
        world.StepPhysics(300);
        glm::vec3 before = world.playerPosition();
        world.StepPhysics(30);
        EXPECT_LT(glm::length(world.playerPosition() - before), 0.01f) << type << ": still rolling after release";
    }
}

TEST(ControlsKeysTest, PadSpotShowsTheKeysAndAFingerTakesOverUntilItLifts) {
    ControlsWorld world;
    OpenWith(world, Constants::INPUT_TYPE_BUTTONS);
    Buttons& pad = world.pad();
    // Copied by value now, because m_StartPos changes when the pad is moved further down and the
    // old rest is still needed for comparison.
    const glm::vec2 rest(pad.m_StartPos);
    const float range = float(pad.MovementRange);

    Hold({Key::Right});
    world.Step();
    EXPECT_NEAR(pad.GetHorizontal(), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(SpotPosition(world), rest + glm::vec2(range, 0)), 0.0f, 1e-3f)
        << "the spot sits on the pressed arrow";

    // The finger lands 90 units below the rest while Right stays held. The expected -0.9 is that
    // offset on a scale of 100 units, and the horizontal axis drops to 0 because the key is
    // ignored, not mixed in.
    InputFeed::PointerDown(0, rest + glm::vec2(0, -90));
    world.Step();
    EXPECT_NEAR(pad.GetHorizontal(), 0.0f, 1e-5f) << "the finger wins";
    EXPECT_NEAR(pad.GetVertical(), -0.9f, 1e-5f);
    world.Step(3);
    EXPECT_NEAR(pad.GetVertical(), -0.9f, 1e-5f) << "keys wait while the finger is down";

    // Right was never released, so it must take over without a new key press once the finger is
    // gone.
    InputFeed::PointerUp(0, rest + glm::vec2(0, -90));
    world.Step(2);
    EXPECT_NEAR(pad.GetHorizontal(), 1.0f, 1e-5f) << "the still-held key steers again";
    EXPECT_NEAR(pad.GetVertical(), 0.0f, 1e-5f);

    // Moving the pad to the other corner with a key held keeps its true rest.
    Release({Key::Right});
    // Up is held while the pad changes corner, so the spot is off its rest at that moment. Taking
    // the spot's current place as the new rest would put it a whole range too high.
    Hold({Key::Up});
    world.Step();
    world.gm->inputPosition = Constants::INPUT_POS_LEFT;
    world.pc->setInputType();
    Release({Key::Up});
    world.Step();
    glm::vec2 leftRest(pad.m_StartPos);
    EXPECT_LT(leftRest.x, rest.x);
    EXPECT_NEAR(glm::distance(SpotPosition(world), leftRest), 0.0f, 1e-3f);
    // The tolerance of one unit allows for rounding in the layout, not for an offset the size of
    // the key's deflection.
    EXPECT_NEAR(glm::distance(leftRest, world.rectOf(world.controls.buttonsObject).screenRect().center()), 0.0f, 1.0f)
        << "rest is the pad's centre, not where the key held the spot";
}

TEST(ControlsKeysTest, TouchLineShowsTheKeysAndAFingerWins) {
    ControlsWorld world;
    OpenWith(world, Constants::INPUT_TYPE_TOUCH);
    DirectionController& touch = Touch(world);
    auto* spotImage = touch.spot.get();
    ASSERT_NE(spotImage, nullptr);

    Hold({Key::Left, Key::Down});
    world.Step();
    const float d = std::sqrt(0.5f);
    EXPECT_NEAR(touch.GetHorizontal(), -d, 1e-3f);
    EXPECT_NEAR(touch.GetVertical(), -d, 1e-3f);
    EXPECT_TRUE(spotImage->enabled()) << "the spot and line show the key direction";

    // Measured from about (960, 540), the finger is 460 units up, so the direction is close to (0,
    // 1). The horizontal tolerance of 0.01 leaves some 4.6 units of sideways play in where the
    // character appears.
    InputFeed::PointerDown(0, {960, 1000});   // straight above the character
    world.Step();
    EXPECT_NEAR(touch.GetHorizontal(), 0.0f, 1e-2f) << "the finger wins";
    EXPECT_GT(touch.GetVertical(), 0.99f);

    InputFeed::PointerUp(0, {960, 1000});
    world.Step(2);
    EXPECT_NEAR(touch.GetHorizontal(), -d, 1e-3f) << "the still-held keys steer again";

    // With neither keys nor finger, the axes must be exactly zero and the spot image switched off,
    // so nothing on screen points in a stale direction.
    Release({Key::Left, Key::Down});
    world.Step();
    EXPECT_EQ(touch.GetHorizontal(), 0.0f);
    EXPECT_EQ(touch.GetVertical(), 0.0f);
    EXPECT_FALSE(spotImage->enabled());
}

}  // namespace
}  // namespace mt
