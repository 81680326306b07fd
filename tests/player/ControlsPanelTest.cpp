// The first-level panel on which the player picks a control method before the tour.
#include <gtest/gtest.h>

#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "platform/ui/Selectable.h"
#include "player/ControlsWorld.h"
#include "player/InitControls.h"

namespace mt {
namespace {

using test::ControlsWorld;

// A controls world with the method panel built into its canvas. The pointers stay null until Open
// has run, so it must be called before any other member here. They refer to scene objects and own
// nothing.
struct PanelWorld : ControlsWorld {
    InitControls* init = nullptr;
    GameObject* mainUI = nullptr;
    GameObject* pauseButton = nullptr;

    void Open(int level, bool gyroscope) {
        // The sensors are set before the level opens, so that the panel already finds them when it
        // decides whether tilt can be chosen.
        InputFeed::SetSensors(true, gyroscope);
        // The objects are made in the callback because the canvas they hang from belongs to the
        // level being opened. The main UI and pause button are bare rectangles: the tests look
        // only at whether they are active.
        OpenLevel(level, true, [this](Scene&) {
            mainUI = &GameObject::Create("MainUI", &canvas->transform());
            mainUI->AddComponent<ui::RectTransform>();
            pauseButton = &GameObject::Create("PauseButton", &canvas->transform());
            pauseButton->AddComponent<ui::RectTransform>();
            init = BuildInitControlsPanel(*canvas, mainUI, pauseButton).GetComponent<InitControls>();
        });
    }
    GameObject& panel() { return *init->initControlsPanel; }
    BlurEffect& blur() { return *camera->GetComponent<BlurEffect>(); }
    // Presses and releases at the centre of the widget's rectangle, with a step after each, so the
    // two arrive in separate frames. It goes through real pointer input, so a widget that is not
    // interactable can refuse it.
    void Click(ui::Selectable& widget) {
        glm::vec2 at = widget.GetComponent<ui::RectTransform>()->screenRect().center();
        InputFeed::PointerDown(0, at);
        Step();
        InputFeed::PointerUp(0, at);
        Step();
    }
};

TEST(ControlsPanelTest, LevelOneAsksForAMethodBeforeTheTour) {
    PanelWorld world;
    // The stored method differs from touch on purpose: the panel opening on touch then cannot be
    // the saved choice showing through.
    world.store->SetInt("inputType", Constants::INPUT_TYPE_BUTTONS);
    world.Open(1, true);
    EXPECT_TRUE(world.panel().activeSelf());
    EXPECT_TRUE(world.blur().enabled());
    EXPECT_TRUE(world.blur().holdPicture);   // the level waits: one blurred picture of it will do
    EXPECT_FALSE(world.mainUI->activeSelf());
    EXPECT_FALSE(world.pauseButton->activeSelf());
    EXPECT_TRUE(world.pc->faceCamera->enabled());
    EXPECT_TRUE(world.pc->firstLevel);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_TOUCH) << "the panel opens on touch";

    // Taps on the level do not start play while the panel is up.
    world.StepSeconds(1.0f);
    EXPECT_FALSE(world.camera->GetComponent<CameraFly>()->follow);

    // Each toggle changes the method at once, before OK. Buttons is clicked last and is therefore
    // the choice that OK has to save.
    world.Click(*world.init->joystickToggle);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
    world.Click(*world.init->gyroToggle);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_GYRO);
    world.Click(*world.init->buttonsToggle);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_BUTTONS);

    // The store already held the buttons method from the set-up, so the value alone would not show
    // that OK saved; the count of saves does.
    int saves = world.store->saveCount();
    world.init->OKButton();
    EXPECT_EQ(world.store->saveCount(), saves + 1);
    EXPECT_EQ(world.store->GetInt("inputType", 0), Constants::INPUT_TYPE_BUTTONS);
    EXPECT_FALSE(world.panel().activeSelf());
    EXPECT_FALSE(world.blur().enabled());
    EXPECT_FALSE(world.blur().holdPicture);   // a later pause blurs what the stopped clock shows
    EXPECT_TRUE(world.mainUI->activeSelf());
    EXPECT_TRUE(world.pauseButton->activeSelf());
    EXPECT_FALSE(world.pc->faceCamera->enabled());

    // The tour ends at 3 s with a 1 s flight; then the chosen pad is up and the character free.
    EXPECT_TRUE(world.pc->firstLevel);
    world.StepSeconds(3.2f);
    EXPECT_FALSE(world.pc->firstLevel);
    EXPECT_TRUE(world.controls.buttonsObject->activeSelf());
    EXPECT_FALSE(world.controls.joystickObject->activeSelf());
}

TEST(ControlsPanelTest, WithoutAGyroscopeTiltCannotBeChosen) {
    PanelWorld world;
    world.Open(1, false);
    ui::Toggle& gyro = *world.init->gyroToggle;
    EXPECT_FALSE(gyro.interactable);
    // The click is sent all the same, and neither the toggle nor the chosen method may react to
    // it.
    world.Click(gyro);
    EXPECT_FALSE(gyro.isOn());
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_TOUCH);
}

TEST(ControlsPanelTest, OtherLevelsSkipThePanel) {
    PanelWorld world;
    // Stored before the level opens. With no panel to ask, this saved method is the one the game
    // must come up with.
    world.store->SetInt("inputType", Constants::INPUT_TYPE_JOYSTICK);
    world.Open(2, true);
    EXPECT_FALSE(world.panel().activeSelf());
    EXPECT_FALSE(world.pc->firstLevel);
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
}

}  // namespace
}  // namespace mt
