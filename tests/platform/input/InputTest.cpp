/*
 * Checks the path from device events to what the game reads. Events are queued through InputFeed,
 * or through SdlInput for SDL events, the next Step turns them into that frame's state, and the
 * Input queries are then compared with it. Down and up edges last a single frame, so the tests
 * step between feeding and checking, and step again to see an edge go away. The last tests cover
 * the text form of events and the recordings built from it, up to replaying a whole session.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "kit/HeadlessWorld.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputRecording.h"
#include "platform/input/SdlInput.h"

#include <SDL.h>

namespace mt {
namespace {

// Each test gets its own world, so no held key, touch or stick position carries over to the next.
// The empty scene has to be open before the frames are stepped.
class InputTest : public ::testing::Test {
protected:
    kit::HeadlessWorld world;
    void SetUp() override { world.Open("Empty", [](Scene&) {}); }
};

TEST_F(InputTest, PrimaryPointerGoesDownIsHeldAndComesUp) {
    InputFeed::PointerDown(0, {100, 200});
    world.Step();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 200));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    InputFeed::PointerMove(0, {110, 190});
    world.Step();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta runs from the position of the frame before: 110 - 100 and 190 - 200.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -10));

    // A step with no event for the finger keeps the touch but reports it as Stationary.
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // The release frame still counts the touch, now Ended and at the place where it was lifted.
    // Only the frame after drops it, so a reader has one frame to see the end.
    InputFeed::PointerUp(0, {120, 180});
    world.Step();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(120, 180));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SecondTouchIsNotThePrimaryPointer) {
    // The primary pointer is the first finger that went down, whatever its id; here that is 1, not
    // 0.
    InputFeed::PointerDown(1, {10, 10});
    world.Step();
    InputFeed::PointerDown(2, {500, 500});
    world.Step();
    EXPECT_FALSE(Input::GetPointerDown());   // the primary was already down
    EXPECT_EQ(Input::touchCount(), 2);
    // GetTouch takes an index into the current touches, whereas fingerId is the id the device
    // gave.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 10));
    // Lifting the second finger must not look like a release of the pointer, which the first
    // finger still holds.
    InputFeed::PointerUp(2, {500, 500});
    world.Step();
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetPointer());
    InputFeed::PointerUp(1, {12, 12});
    world.Step();
    EXPECT_TRUE(Input::GetPointerUp());
}

TEST_F(InputTest, KeysLastOneFrameAndAxesCombineKeysStickAndControls) {
    InputFeed::KeyDown(Key::Back);
    InputFeed::KeyDown(Key::Right);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // Without a new event the down edge has gone but the key still reads as held.
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    InputFeed::KeyUp(Key::Back);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Back));
    EXPECT_FALSE(Input::GetKey(Key::Back));

    // Right has to be released first, or the key would still count in the axis beside the stick.
    InputFeed::KeyUp(Key::Right);
    InputFeed::SetGamepadConnected(true);
    InputFeed::GamepadStick({-0.5f, 0.25f});
    world.Step();
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.25f);

    EXPECT_FALSE(Input::IsVirtualAxisRegistered("Horizontal"));
    Input::RegisterVirtualAxis("Horizontal");
    // The value can be read back at once, with no frame in between. Stick and control add up to
    // -0.5 - 0.75 = -1.25, which is clamped to -1; once the control is unregistered the stick's
    // -0.5 is left.
    Input::SetAxis("Horizontal", -0.75f);
    EXPECT_TRUE(Input::IsVirtualAxisRegistered("Horizontal"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);   // clamped sum
    Input::UnregisterVirtualAxis("Horizontal");
    EXPECT_FALSE(Input::IsVirtualAxisRegistered("Horizontal"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
}

TEST_F(InputTest, TiltIsEmulatedFromKeysUntilASensorReports) {
    EXPECT_EQ(Input::acceleration(), glm::vec3(0, 0, -1));   // flat
    InputFeed::KeyDown(Key::Right);
    InputFeed::KeyDown(Key::Up);
    world.Step();
    // Two held keys tip the vector towards +X and +Y, yet it keeps length 1, as gravity at rest
    // would.
    glm::vec3 a = Input::acceleration();
    EXPECT_GT(a.x, 0.3f);
    EXPECT_GT(a.y, 0.3f);
    EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f);
    EXPECT_EQ(Input::accelerationAtRest(), glm::vec3(0, 0, -1)) << "the keys' tip is no level to calibrate to";
    // Right and Up are still held here, so the exact match shows that a sensor reading replaces
    // the emulated tilt instead of adding to it. The reading is passed on as it came, not
    // normalised.
    InputFeed::Tilt({0.1f, -0.2f, -0.97f});
    world.Step();
    EXPECT_EQ(Input::acceleration(), glm::vec3(0.1f, -0.2f, -0.97f));
    EXPECT_EQ(Input::accelerationAtRest(), glm::vec3(0.1f, -0.2f, -0.97f)) << "a sensor's reading is";

    EXPECT_TRUE(Input::gyroscopeAvailable());
    // The second flag is the gyroscope. The update interval is remembered even though the
    // gyroscope is now reported as missing.
    InputFeed::SetSensors(true, false);
    Input::SetGyroscopeUpdateInterval(0.8f);
    world.Step();
    EXPECT_FALSE(Input::gyroscopeAvailable());
    EXPECT_FLOAT_EQ(Input::gyroscopeUpdateInterval(), 0.8f);
}

// A gamepad button is its key for everyone who reads keys; the stick makes one menu step per push.
TEST_F(InputTest, GamepadButtonsActAsTheirKeysAndTheStickStepsOncePerPush) {
    // B and Back both stand for Key::Back, so each button has to be released before the next one
    // is tried, or the later press would find its key already held and have no down edge to show.
    const std::pair<PadButton, Key> map[] = {{PadButton::A, Key::Enter},       {PadButton::B, Key::Back},
                                             {PadButton::Back, Key::Back},     {PadButton::Start, Key::P},
                                             {PadButton::X, Key::M},           {PadButton::Y, Key::C},
                                             {PadButton::DpadUp, Key::Up},
                                             {PadButton::DpadDown, Key::Down}, {PadButton::DpadLeft, Key::Left},
                                             {PadButton::DpadRight, Key::Right}};
    for (auto [button, key] : map) {
        InputFeed::PadButtonDown(button);
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(key)) << PadButtonName(button);
        EXPECT_TRUE(Input::GetKey(key)) << PadButtonName(button);
        InputFeed::PadButtonUp(button);
        world.Step();
        EXPECT_TRUE(Input::GetKeyUp(key)) << PadButtonName(button);
        EXPECT_FALSE(Input::GetKey(key)) << PadButtonName(button);
    }
    // The D-pad reaches menu navigation through its arrow key and gives one step on the frame of
    // the press.
    InputFeed::PadButtonDown(PadButton::DpadRight);
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(1, 0));
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(0)) << "a held button is one step";
    InputFeed::PadButtonUp(PadButton::DpadRight);

    // The stronger axis wins: 0.7 upwards gives a step in y, and the 0.2 sideways is ignored.
    InputFeed::GamepadStick({0.2f, 0.7f});
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(0, 1));
    InputFeed::GamepadStick({0.3f, 0.9f});
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(0)) << "still the same push";
    InputFeed::GamepadStick({0.0f, 0.4f});   // eased, not back to the centre
    world.Step();
    InputFeed::GamepadStick({0.0f, 0.8f});
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(0));
    // At 0.1 the stick counts as centred and the next push may step again; 0.4 above was not low
    // enough for that.
    InputFeed::GamepadStick({0.0f, 0.1f});
    world.Step();
    InputFeed::GamepadStick({-0.9f, 0.0f});
    world.Step();
    EXPECT_EQ(Input::navigation(), glm::ivec2(-1, 0));

    // Wheel events within a frame add up, 1 + 2 = 3, and the sum starts again from zero in the
    // next frame.
    InputFeed::Wheel(1.0f);
    InputFeed::Wheel(2.0f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 3.0f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 0.0f);
}

// The desktop backend: SDL's keys, wheel and standard-layout gamepad buttons as the game sees them.
TEST_F(InputTest, TheSdlBackendMapsKeysTheWheelAndGamepadButtons) {
    // Events are built by hand and given straight to HandleEvent, so the test needs no window,
    // keyboard or gamepad.
    SdlInput devices;
    auto key = [&](SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        devices.HandleEvent(e);
    };
    auto pad = [&](Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b;
        devices.HandleEvent(e);
    };
    // Both shift keys end up as one Key::Shift, and Escape is the desktop's Back.
    const std::pair<SDL_Keycode, Key> keys[] = {{SDLK_c, Key::C}, {SDLK_LSHIFT, Key::Shift}, {SDLK_RSHIFT, Key::Shift},
                                                {SDLK_TAB, Key::Tab}, {SDLK_p, Key::P}, {SDLK_ESCAPE, Key::Back}};
    for (auto [sdl, k] : keys) {
        key(sdl, true);
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(k)) << KeyName(k);
        // The key goes up before the next entry: left and right shift share a Key, and the second
        // can only show a fresh press once the first is released.
        key(sdl, false);
        world.Step();
    }
    const std::pair<Uint8, Key> buttons[] = {{SDL_CONTROLLER_BUTTON_A, Key::Enter}, {SDL_CONTROLLER_BUTTON_B, Key::Back},
                                             {SDL_CONTROLLER_BUTTON_START, Key::P},  {SDL_CONTROLLER_BUTTON_Y, Key::C},
                                             {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up}};
    for (auto [sdl, k] : buttons) {
        pad(sdl, true);
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(k)) << KeyName(k);
        pad(sdl, false);
        world.Step();
        EXPECT_FALSE(Input::GetKey(k)) << KeyName(k);
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;   // "natural" scrolling: the notch means the other way
    devices.HandleEvent(wheel);
    world.Step();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), -1.0f);
    EXPECT_FALSE(Input::touchScreen()) << "a desktop names keys, not taps";
}

TEST(InputEventTest, TextFormRoundTripsAndRejectsJunk) {
    const char* good[] = {"down 0 640 360", "move 3 1.5 -2.25", "up 0 0 0", "key_down Back", "key_up F11",
                          "tilt 0.1 0 -0.99", "screen 1920 1080", "gamepad 1", "stick 0.5 -1", "sensors 1 0",
                          "wheel -2", "pad_down A", "pad_up DpadLeft", "touchscreen 1", "key_down Shift"};
    for (const char* line : good) {
        auto e = InputEvent::FromText(line);
        ASSERT_TRUE(e) << line;
        // The texts are compared with each other and not with the input line, because a number may
        // be written differently from how it was typed. What must hold is that writing and reading
        // again changes nothing.
        auto again = InputEvent::FromText(e->ToText());
        ASSERT_TRUE(again) << e->ToText();
        EXPECT_EQ(again->ToText(), e->ToText());
        EXPECT_EQ(again->type, e->type);
    }
    // Beyond missing fields, extra words and unknown verbs, these cover values that parse as
    // numbers but are refused: a screen of width 0, nan and inf. Escape fails because the text
    // form calls that key Back.
    const char* bad[] = {"", "down 0 640", "key_down Escape", "fly 1 2", "screen 0 720", "tilt nan 0 1",
                         "down 0 1 2 extra", "pad_down Z", "wheel", "wheel inf"};
    for (const char* line : bad) EXPECT_FALSE(InputEvent::FromText(line)) << line;
}

TEST(InputRecordingTest, HandWrittenFileParsesAndSkipsDamagedLines) {
    // The capture must exist before Parse runs, or the warnings checked below would be missed.
    LogCapture log;
    auto r = InputRecording::Parse(
        "# a hand-written session\n"
        "seed 42\n"
        "0 dt 0.02\n"
        "0 screen 1280 720\n"
        "3 down 0 640 360\r\n"
        "3 move 0 650 360\n"
        "x up 0 1 1\n"
        "5 jump\n"
        "7 dt -1\n"
        "18446744073709551615 up 0 1 1\n"
        "99999999999999999999 dt 0.1\n"
        "9 up 0 650 360\n");
    ASSERT_TRUE(r.seed);
    EXPECT_EQ(*r.seed, 42u);
    EXPECT_EQ(r.DurationOf(0, 0.5f), 0.02f);
    // Frame 1 has no dt line, so the caller's fallback of 0.5 is returned.
    EXPECT_EQ(r.DurationOf(1, 0.5f), 0.5f);
    // Both events of frame 3 are kept, including the one whose line ends in a carriage return.
    EXPECT_EQ(r.events.at(3).size(), 2u);
    // One more than the highest accepted frame, 9; the refused lines with huge numbers do not
    // count.
    EXPECT_EQ(r.frameCount(), 10u);
    // The five are the x, the unknown verb jump, the negative duration, the largest 64-bit number
    // and the one too big for 64 bits.
    EXPECT_EQ(r.skippedLines, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Input recording: line 7 skipped (no frame number): x up 0 1 1"));
    // A frame past the counter's range would make the recording end before it starts.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Input recording: line 10 skipped (frame number out of range): 18446744073709551615 up 0 1 1"));
}

// What a frame's input looked like, for comparing a run with its replay.
std::string Snapshot() {
    // The pointer flags print as 0 or 1 and the floats with six decimals, so a difference smaller
    // than that does not fail the comparison.
    std::string s = std::to_string(Input::GetPointerDown()) + std::to_string(Input::GetPointer()) +
                    std::to_string(Input::GetPointerUp()) + " " + std::to_string(Input::pointerPosition().x) + "," +
                    std::to_string(Input::pointerPosition().y) + " " + std::to_string(Input::GetKey(Key::Space)) + " " +
                    std::to_string(Input::acceleration().x);
    return s;
}

TEST(InputRecordingTest, RecordedSessionReplaysFrameForFrame) {
    std::string dir = std::getenv("MOSSYTRAIL_DATA_DIR") ? std::getenv("MOSSYTRAIL_DATA_DIR") : "/tmp";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::string path = dir + "/session.txt";
    std::vector<std::string> live, replayed;
    {
        // Recording has a block of its own, so the recorder and its world are destroyed before the
        // file is loaded and before the second world is made.
        kit::HeadlessWorld world;
        world.Open("Empty", [](Scene&) {});
        InputRecorder rec;
        ASSERT_TRUE(rec.Open(path, 777));
        auto& input = world.engine().Module<InputModule>();
        rec.Attach(input);
        for (int f = 0; f < 30; ++f) {
            // Events are fed before the Step that consumes them. The gaps between them matter too:
            // held and idle frames must replay just as exactly as the edges.
            if (f == 2) InputFeed::PointerDown(0, {10.25f, 20.5f});
            if (f == 4) InputFeed::PointerMove(0, {30, 40});
            if (f == 5) InputFeed::KeyDown(Key::Space);
            if (f == 9) InputFeed::PointerUp(0, {31, 41});
            if (f == 12) InputFeed::Tilt({0.3f, 0, -0.95f});
            if (f == 20) InputFeed::KeyUp(Key::Space);
            // The coming Step runs the frame after the current one, hence the + 1, and the
            // duration has to be given before that Step.
            rec.FrameDuration(input.frame() + 1, 1.0f / 60.0f);
            world.Step();
            live.push_back(Snapshot());
        }
    }
    auto r = InputRecording::Load(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r->seed, 777u);
    EXPECT_EQ(r->skippedLines, 0);
    {
        kit::HeadlessWorld world;
        world.Open("Empty", [](Scene&) {});
        auto& input = world.engine().Module<InputModule>();
        // Events are matched by frame number, so the replay opens the same scene as the recording
        // did, and attaches before the first Step of the loop.
        r->Attach(input);
        for (int f = 0; f < 30; ++f) {
            InputFeed::PointerDown(5, {1, 1});   // the devices are ignored while replaying
            world.Step();
            replayed.push_back(Snapshot());
        }
    }
    EXPECT_EQ(live, replayed);
    std::string missing;
    // A file that cannot be read gives an empty result, and the reason goes into the optional
    // second argument.
    EXPECT_FALSE(InputRecording::Load(dir + "/nothing.txt", &missing));
    EXPECT_EQ(missing, "cannot read " + dir + "/nothing.txt");
}

}  // namespace
}  // namespace mt
