/*
 * Drives a level's pause menu, its restart and exit, the map view, the photo pause and the cheat
 * move, and checks them by the game clock and by which objects are active. Each test builds its
 * own PauseWorld, calls the menu's methods or presses back, then steps frames of 0.02 s. Most
 * clock changes come some frames after the call that asks for them, so the checks before and after
 * a step are both needed and their order matters.
 */
#include <gtest/gtest.h>

#include "PauseWorld.h"
#include "ScreensWorld.h"
#include "core/Constants.h"
#include "platform/engine/Time.h"

namespace mt::test {
namespace {

// Follows one full pause: the menu and blur come at once, the clock stops later, and closing
// starts it again one frame after the call.
TEST(PauseMenu, OpensBehindTheBlurStopsHalfASecondLaterAndResumesTheNextFrame) {
    PauseWorld w;
    EXPECT_EQ(w.pauseCaption->text, GameManager::Text(12));
    w.PressBack();
    EXPECT_TRUE(w.settings->activeSelf());
    EXPECT_TRUE(w.blur->enabled());
    EXPECT_TRUE(w.pc->paused);
    for (GameObject* hidden : {w.joyStick, w.panel, w.pauseButton, w.cameraButton, w.mapButton})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    w.Step(22);   // 0.44 s
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game runs on behind the menu";
    // 27 frames in all make 0.54 s, just past the half second, so the clock must have stopped by
    // now.
    w.Step(5);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Counted after the menu has opened, so the check below sees only the save that Continue
    // makes.
    const int saves = w.store->saveCount();
    w.pm->Continue();
    EXPECT_FALSE(w.settings->activeSelf());
    EXPECT_FALSE(w.blur->enabled());
    EXPECT_FALSE(w.pc->paused);
    EXPECT_EQ(w.store->saveCount(), saves + 1);
    // Still stopped straight after the call. The next step is what sets the clock going.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    w.Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_TRUE(w.pauseButton->activeSelf());
    EXPECT_TRUE(w.cameraButton->activeSelf());
    EXPECT_FALSE(w.mapButton->activeSelf()) << "no map magic";
}

TEST(PauseMenu, ClosingWithinHalfASecondKeepsTheGameRunning) {
    PauseWorld w;
    w.pm->PauseGame();
    // 10 frames are 0.2 s, so the stop is still pending when the menu closes.
    w.Step(10);
    w.pm->Continue();
    // Another full second goes well past the moment the stop was due, which shows that closing
    // cancelled it.
    w.Step(50);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(PauseMenu, MapButtonReturnsWithTheMenuOnlyWhileTheMapMagicLasts) {
    for (bool magic : {false, true}) {
        PauseWorld w;
        w.GM->mapActive = magic;
        w.pm->PauseGame();
        // 0.6 s lets the clock really stop, so the return is tested from a full pause.
        w.Step(30);
        w.pm->Continue();
        w.Step();
        EXPECT_EQ(w.mapButton->activeSelf(), magic);
    }
}

TEST(PauseMenu, HidesOnlyTheControlOfTheChosenMethod) {
    struct Case {
        int type;
        // Indexes into `controls` below, so the two must keep the same order.
        std::vector<int> hidden;   // 0 joystick, 1 buttons, 2 spot, 3 line
    };
    // Touch hides two controls and gyro none, so the number hidden differs between the methods.
    const Case cases[] = {{Constants::INPUT_TYPE_TOUCH, {2, 3}},
                          {Constants::INPUT_TYPE_JOYSTICK, {0}},
                          {Constants::INPUT_TYPE_GYRO, {}},
                          {Constants::INPUT_TYPE_BUTTONS, {1}}};
    for (const Case& c : cases) {
        PauseWorld w;
        w.GM->inputType = c.type;
        GameObject* controls[] = {w.joyStick, w.buttons, w.spot, w.line};
        // All four start active, so any found inactive afterwards was hidden by the call under
        // test.
        for (GameObject* o : controls) o->SetActive(true);
        w.pm->EnableAllUI(false);
        for (int i = 0; i < 4; ++i) {
            bool hidden = std::find(c.hidden.begin(), c.hidden.end(), i) != c.hidden.end();
            EXPECT_EQ(controls[i]->activeSelf(), !hidden) << c.type << " " << i;
        }
    }
}

TEST(PauseMenu, RestartReloadsTheSameLevelKeepingTheMagicFlagsAndIgnoresTheBackKey) {
    PauseWorld w;
    w.GM->currLevel = 12;
    w.GM->mapActive = w.GM->defenceActive = true;
    // The next level scene takes a few frames to build.
    SceneManager::Register("Level", ScreensWorld::SlowScene);
    w.pm->PauseGame();
    w.Step(30);
    w.pm->ReloadLevel();
    // Unlike Continue, a restart sets the clock going within the call itself.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.preload->activeSelf());
    EXPECT_FALSE(w.settings->activeSelf());
    // Stops the test here if no load was started, because the next line reads through it.
    ASSERT_TRUE(w.pm->async);
    EXPECT_EQ(w.pm->async->sceneName(), "Level");
    w.PressBack();
    EXPECT_FALSE(w.settings->activeSelf()) << "no menu while loading";
    int last = 0;
    // The old scene is gone once its PauseManager root can't be found. The limit of 100 frames
    // keeps a load that never ends from hanging the test.
    for (int frame = 0; frame < 100 && SceneManager::activeScene()->FindRoot("PauseManager"); ++frame) {
        // The text may still be empty before the first progress is shown, and std::stoi throws on
        // an empty string.
        if (!w.percent->text.empty()) {
            ASSERT_TRUE(IsPercent(w.percent->text)) << w.percent->text;
            int shown = std::stoi(w.percent->text);
            EXPECT_GE(shown, last);
            last = shown;
        }
        w.Step();
    }
    ASSERT_EQ(SceneManager::activeScene()->FindRoot("PauseManager"), nullptr) << "the level was loaded again";
    // Makes sure that some progress was really shown, since the loop would also pass if the text
    // had stayed empty.
    EXPECT_GT(last, 0);
    EXPECT_EQ(w.GM->currLevel, 12);
    EXPECT_TRUE(w.GM->mapActive);
    EXPECT_TRUE(w.GM->defenceActive);
}

TEST(PauseMenu, QuitLoadsTheMap) {
    PauseWorld w;
    SceneManager::Register("Map", ScreensWorld::SlowScene);
    w.pm->PauseGame();
    // Called before the half second is over, so the pending stop must not freeze the map once it
    // has loaded.
    w.pm->QuitLevel();
    EXPECT_EQ(w.pm->async->sceneName(), "Map");
    EXPECT_TRUE(w.StepUntil([] { return SceneManager::activeSceneName() == "Map"; }, 100));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(MapView, OpensOverTheLevelStopsTheGameAndClosesBackToPlay) {
    PauseWorld w;
    w.GM->mapActive = true;
    // Opening the map costs 10 of this, so 100 becomes 90 below.
    w.health->currentMap = 100.0f;
    w.mapButton->SetActive(true);
    w.pm->MapButtonClicked();
    for (GameObject* hidden : {w.flowers, w.grasses, w.foods, w.joyStick, w.panel, w.mapButton})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    EXPECT_TRUE(w.mapEffect->activeSelf());
    EXPECT_TRUE(w.mapUI->activeSelf());
    EXPECT_FALSE(w.pm->mainCamera->gameObject().activeSelf());
    EXPECT_TRUE(w.pm->mapCamera->gameObject().activeSelf());
    EXPECT_FALSE(w.pc->fixeUpdate);
    EXPECT_FLOAT_EQ(w.health->currentMap, 90.0f);
    w.Step(18);   // 0.36 s of the 0.4 s clip
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the overlay comes in first";
    // 23 frames make 0.46 s, past the end of the 0.4 s clip, and only then may the clock stop.
    w.Step(5);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // The same method closes the view when it is already open.
    w.pm->MapButtonClicked();
    EXPECT_FALSE(w.mapEffect->activeSelf());
    EXPECT_TRUE(w.mapAnim->GetBool("MapOut"));
    w.Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.pm->mapCamera->gameObject().activeSelf()) << "until the overlay has gone";
    // With the step above this is 24 frames, or 0.48 s, long enough for the overlay to leave and
    // the main camera to return.
    w.Step(23);
    EXPECT_FALSE(w.pm->mapCamera->gameObject().activeSelf());
    EXPECT_TRUE(w.pm->mainCamera->gameObject().activeSelf());
    for (GameObject* shown : {w.flowers, w.grasses, w.foods, w.panel, w.pauseButton, w.mapButton})
        EXPECT_TRUE(shown->activeSelf()) << shown->name();
    EXPECT_FALSE(w.mapUI->activeSelf());
    EXPECT_TRUE(w.pc->fixeUpdate);
    EXPECT_FALSE(w.pc->paused);
}

TEST(MapView, TheLastTenOfTheMagicOpenItOnceMoreThenTheButtonStaysHidden) {
    PauseWorld w;
    w.GM->mapActive = true;
    // Exactly one opening's worth: 10 - 10 = 0. The magic ends at once, but the view it paid for
    // stays open until it is closed.
    w.health->currentMap = 10.0f;
    w.pm->MapButtonClicked();
    w.Step(30);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(w.pm->mapCamera->gameObject().activeSelf());
    EXPECT_FALSE(w.GM->mapActive);
    w.pm->MapButtonClicked();
    w.Step(30);
    EXPECT_FALSE(w.pm->mapCamera->gameObject().activeSelf());
    EXPECT_FALSE(w.mapButton->activeSelf());
}

TEST(PauseMenu, PhotoPauseHidesEverythingFromTheNextFrameAndCheatMovesNextToTheExit) {
    PauseWorld w;
    // The controls go within the call, while the clock stops only on the next frame.
    w.pm->PauseAllInGame(true);
    EXPECT_FALSE(w.joyStick->activeSelf());
    EXPECT_FALSE(w.cameraButton->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    w.Step();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    w.pm->PauseAllInGame(false);
    w.Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(w.joyStick->activeSelf());
    EXPECT_TRUE(w.pauseButton->activeSelf());

    w.exitHole->transform().SetPosition({10, 0, 5});
    w.player->transform().SetPosition({0, 1.2f, 0});
    // The player lands at the exit's x - 2 and z + 1 but keeps its own height: from exit (10, 0,
    // 5) and height 1.2 comes (8, 1.2, 6).
    w.pm->CheatLevel();
    glm::vec3 p = w.player->transform().position();
    EXPECT_NEAR(p.x, 8.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.2f, 1e-5f);
    EXPECT_NEAR(p.z, 6.0f, 1e-5f);
}

}  // namespace
}  // namespace mt::test
