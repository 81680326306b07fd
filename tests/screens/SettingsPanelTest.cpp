/*
 * Tests the settings panel inside the opened main menu, and two small interface components next to
 * it. PanelWorld writes the stored choices, opens the menu and clicks its settings button, so the
 * panel starts from those choices. The tests then click, drag or call the panel directly and
 * compare its toggles and sliders with the game manager, the store and the mixer.
 */
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "core/Constants.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "screens/AutoEnableGraphicRaycast.h"
#include "screens/Settings.h"
#include "screens/ToggleButton.h"

namespace mt {
namespace {

using test::MenuWorld;

// The main menu with its settings panel opened, for a stored control choice.
struct PanelWorld : MenuWorld {
    // The word class is needed to name the type, because Settings() is also called as a function
    // in these tests.
    class Settings* panel = nullptr;
    // The store and the sensors have to be set before OpenMainMenu, since the tests expect the
    // opened panel to show them already. The panel pointer can be fetched only once the menu
    // exists.
    PanelWorld(int inputType, int inputPos, bool gyroscope) {
        store->SetInt("consent", Constants::CONSENT_AGREE);
        store->SetInt("inputType", inputType);
        store->SetInt("inputPos", inputPos);
        InputFeed::SetSensors(true, gyroscope);
        OpenMainMenu();
        Click("MenuCanvas/ConfigButton");
        Step();
        panel = menu->settingsPanel->GetComponent<class Settings>();
    }
};

TEST(SettingsPanelTest, OpensWithTheStoredControlAndOnlyJoystickAndButtonsChooseASide) {
    // Types 1 to 4 are touch, joystick, tilt and buttons; position 1 is right and 2 is left. Touch
    // and tilt expect both side toggles off and disabled although a side is stored, while joystick
    // with position 2 expects the left one on.
    struct Case {
        int type, pos;
        bool touch, joy, gyro, buttons, sidesEnabled, right, left;
    } cases[] = {
        {1, 2, true, false, false, false, false, false, false},
        {2, 2, false, true, false, false, true, false, true},
        {3, 1, false, false, true, false, false, false, false},
        {4, 1, false, false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        PanelWorld world(c.type, c.pos, true);
        class Settings& p = *world.panel;
        EXPECT_EQ(p.touchToggle->isOn(), c.touch) << c.type;
        EXPECT_EQ(p.joystickToggle->isOn(), c.joy) << c.type;
        EXPECT_EQ(p.gyroToggle->isOn(), c.gyro) << c.type;
        EXPECT_EQ(p.buttonsToggle->isOn(), c.buttons) << c.type;
        EXPECT_EQ(p.rightToggle->interactable, c.sidesEnabled) << c.type;
        EXPECT_EQ(p.leftToggle->interactable, c.sidesEnabled) << c.type;
        EXPECT_EQ(p.rightToggle->isOn(), c.right) << c.type;
        EXPECT_EQ(p.leftToggle->isOn(), c.left) << c.type;
        EXPECT_EQ(world.gm->inputType, c.type);
        // The stored side has to survive opening the panel even for a control that shows neither
        // side as chosen.
        EXPECT_EQ(world.gm->inputPosition, c.pos);
        EXPECT_TRUE(p.gyroToggle->interactable);
    }
}

TEST(SettingsPanelTest, TiltWithoutAGyroscopeShowsOnButDisabled) {
    PanelWorld world(Constants::INPUT_TYPE_GYRO, Constants::INPUT_POS_RIGHT, false);
    EXPECT_TRUE(world.panel->gyroToggle->isOn());
    EXPECT_FALSE(world.panel->gyroToggle->interactable);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_GYRO);
}

// Starts from touch with the left side stored, goes to joystick and back, and expects the side to
// be untouched in both the manager and the store.
TEST(SettingsPanelTest, SideTogglesFollowTheControlAndKeepTheStoredSide) {
    PanelWorld world(Constants::INPUT_TYPE_TOUCH, Constants::INPUT_POS_LEFT, true);
    class Settings& p = *world.panel;
    world.Click("MenuCanvas/SettingsPanel/JoystickToggle");
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
    EXPECT_TRUE(p.rightToggle->interactable);
    // This is the first of the two log lines counted at the end. The second comes from the click
    // on touch, logged while the control type is still 2.
    EXPECT_TRUE(world.log().Contains("ToggleJoystick - GM.GetInputType () = 2"));
    world.Click("MenuCanvas/SettingsPanel/TouchToggle");
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_TOUCH);
    EXPECT_FALSE(p.rightToggle->interactable);
    EXPECT_FALSE(p.leftToggle->interactable);
    EXPECT_EQ(world.gm->inputPosition, Constants::INPUT_POS_LEFT);
    EXPECT_EQ(world.store->GetInt("inputPos"), Constants::INPUT_POS_LEFT);
    // The group turns the joystick off before touch goes on, and that logs too.
    EXPECT_EQ(world.log().Count("ToggleJoystick - GM.GetInputType () = 2"), 2);
}

TEST(SettingsPanelTest, TheLowestMusicVolumeReachesTheStoreAndTheMixer) {
    PanelWorld world(Constants::INPUT_TYPE_TOUCH, Constants::INPUT_POS_RIGHT, true);
    class Settings& p = *world.panel;
    EXPECT_EQ(p.musicSlider->minValue(), -80.0f);
    EXPECT_EQ(p.musicSlider->maxValue(), 0.0f);
    // The knob pulled past the left end of the track, then one pulled to three quarters.
    kit::PlayerInput input(world);
    const ui::Rect music = ui::FrameOf(p.musicSlider->gameObject()).screenRect();
    input.Drag(input.AimAt(p.musicSlider->gameObject()), {music.min.x - 100.0f, music.center().y});
    // The default of 1 lies outside the slider's range of -80 to 0, so a value that was never
    // stored cannot pass for the expected one.
    EXPECT_EQ(world.store->GetFloat("musicVol", 1.0f), -80.0f);
    float db = 0.0f;
    ASSERT_TRUE(world.gm->mixer->GetFloat("musicVol", db));
    EXPECT_EQ(db, -80.0f);
    const ui::Rect sfx = ui::FrameOf(p.sfxSlider->gameObject()).screenRect();
    input.Drag(input.AimAt(p.sfxSlider->gameObject()), {sfx.min.x + 0.75f * sfx.width(), sfx.center().y});
    // Three quarters of the way from -80 to 0 is -80 + 0.75 * 80 = -20. The tolerance allows for
    // the knob not landing exactly on the aimed point.
    EXPECT_NEAR(p.sfxSlider->value(), -20.0f, 2.0f);
    EXPECT_EQ(world.gm->sfxVolume, p.sfxSlider->value());
}

// With the statics reset and no menu opened, the panel finds no manager. Its setters must then
// return without a crash and without writing to the store.
TEST(SettingsPanelTest, WithoutAGameManagerChangesDoNothing) {
    kit::HeadlessWorld world;
    GameManager::ResetStaticsForTests();
    world.UseMemorySettings();
    class Settings* panel = nullptr;
    world.Open("Bare", [&](Scene& s) {
        GameObject& o = s.CreateObject("Panel");
        panel = &o.AddComponent<class Settings>();
    });
    ASSERT_EQ(panel->GM, nullptr);
    panel->SetMusicVol(-40.0f);
    panel->SetSfxVol(-40.0f);
    panel->ToggleJoystick(true);
    EXPECT_FALSE(Settings().HasKey("musicVol"));
}

TEST(ToggleButtonTest, FlipsOnPressOnlyWhenSelfHandledAndShowsItsPicture) {
    MenuWorld world;
    world.OpenMainMenu();
    ToggleButton& tb = *world.menu->gPlayButton;
    auto* image = tb.gameObject().GetComponent<ui::Image>();
    tb.SetOnState();
    EXPECT_EQ(image->sprite, tb.onSprite);
    tb.OnPointerDown({});
    EXPECT_FALSE(tb.state);
    EXPECT_EQ(image->sprite, tb.offSprite);
    // The button is off at this point, so a press that still flipped it would turn the state on.
    tb.selfHandled = false;
    tb.OnPointerDown({});
    EXPECT_FALSE(tb.state);
}

TEST(AutoEnableGraphicRaycastTest, APanelShownAgainTakesTapsAtOnce) {
    MenuWorld world;
    world.store->SetInt("consent", Constants::CONSENT_AGREE);   // the first-start question covers the menu
    world.OpenMainMenu();
    GameObject& panel = *world.menu->settingsPanel;
    world.Click("MenuCanvas/ConfigButton");
    world.Step();
    auto* raycaster = panel.GetComponent<ui::GraphicRaycaster>();
    ASSERT_TRUE(raycaster);
    ASSERT_TRUE(panel.GetComponent<AutoEnableGraphicRaycast>());
    // No step runs between hiding the panel and the check, so the raycaster has to be enabled
    // again within SetActive(true) itself and not a frame later.
    raycaster->SetEnabled(false);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_TRUE(raycaster->enabled());
}

}  // namespace
}  // namespace mt
