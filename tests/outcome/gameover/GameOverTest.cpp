/*
 * Drives the game-over screen through its timed victory course, its defeat panel and its ways out,
 * checking what is shown, stored and reported. OverWorld prepares the game manager as after a
 * finished level, registers small Level and Map scenes to leave for, and opens the screen.
 * RunCount steps the clock and notes a Frame per step, from which CounterWhen tells when a star
 * appeared. The count starts 2 seconds after opening and ends at 2.5, and the buttons come at 3;
 * the press times are chosen around these marks. After the screen is left, checks read the
 * manager, store, log and recorded calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cloud/CloudWorld.h"
#include "core/Constants.h"
#include "core/Messages.h"
#include "kit/PlayerInput.h"
#include "outcome/GameOver.h"
#include "screens/GameOverSceneUi.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/savedgames/LocalSavedGames.h"
#include "platform/services/Files.h"
#include "platform/services/SettingsArrays.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt {
namespace {

// A press on the victory screen, `after` seconds since it opened.
struct TimedPress {
    // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
    const char* name;
    float after;
    // Called with the world's PlayerInput; it is either a ready-made key or pad press or a lambda
    // that does its own tapping.
    kit::Action press;
};

// One frame of the count as the test saw it.
struct Frame {
    float time;
    int counter;
    // Copies of the screen's star flags, kept as members so that CounterWhen can pick one by
    // member pointer.
    bool first, second, third;
};

// The game-over scene after a level with `total` points of food, won with `score` (or lost).
struct OverWorld : test::CloudWorld {
    GameManager* gm = nullptr;
    GameOver* over = nullptr;
    std::vector<Frame> frames;

    // The order of the steps matters: the manager comes first, then the level, its total and its
    // score, and the screen opens last because it reads them all. The level is also taken as the
    // highest one unlocked, so that a win has something to unlock.
    OverWorld(int level, int total, int score, int result = Constants::RESULT_VICTORY, bool signedIn = false) {
        gm = &OpenMenu();
        if (signedIn) SignIn(*gm);
        gm->oldSaveDeleted = true;
        gm->currLevel = level;
        gm->maxUnlockedLevel = level;
        gm->setTotalLevelScore(total);
        // The score argument is ignored for a defeat, so a lost level leaves no score behind.
        if (result == Constants::RESULT_VICTORY) gm->setLevelScore(score);
        gm->gameResult = result;
        BuildSettings settings = BuildSettings::Current();
        // Level n has its id at index n - 1. Naming them ach_1 to ach_50 lets a test tell from the
        // reported id which level it was for.
        for (int n = 1; n <= 50; ++n) settings.achievementIds[n - 1] = "ach_" + std::to_string(n);
        BuildSettings::SetCurrent(settings);
        engine().RegisterScene("Level", [](SceneBuild& b) {   // a load of a few frames, seen behind the panel
            for (int i = 0; i < 8; ++i) b.Then([](Scene&) {});
        });
        // An empty builder makes the map load at once, while the Level scene above takes several
        // build steps.
        engine().RegisterScene("Map", [](SceneBuild&) {});
        Open("GameOver", [this](Scene& s) { over = &BuildGameOverUi(s); });
        opened = Time::time() - frameSeconds();   // Open ran the scene's first frame
    }
    float opened = 0;
    // Runs the whole victory course, noting the count on every frame.
    void RunCount(float seconds = 3.5f) {
        // The default 3.5 seconds reach past the end of the count at 2.5 and the buttons at 3.
        // Frames add up over repeated calls, as the list is not cleared.
        const float end = Time::time() + seconds;
        while (Time::time() < end) {
            Step();
            frames.push_back({Time::time(), over->currScoreCounter, over->firstStar, over->secondStar, over->thirdStar});
        }
    }
    // The count at the frame a star first showed; -1 when it never did.
    int CounterWhen(bool Frame::*star) const {
        // The frames are in time order, so the first one with the flag set is the one where the
        // star appeared.
        for (const Frame& f : frames)
            if (f.*star) return f.counter;
        // Must differ from 0, because a star can appear at a count of 0 when the level has no
        // food.
        return -1;
    }
    std::string StarsState() const {
        const AnimatorStateInfo info = over->starsAnim->GetCurrentAnimatorStateInfo(0);
        for (const char* s : {"None", "Star1", "Star2", "Star3"})
            if (info.IsName(s)) return s;
        // Reached when the animator is in none of the four states, so the comparison fails with a
        // visible mark.
        return "?";
    }
};

TEST(GameOverTest, StarsAppearAsTheCountPassesTheThresholds) {
    struct Case {
        // A total of 90 puts the stars at 30, 60 and 90, so 60 points earn two and 20 earn none. A
        // total of 0 makes the thresholds 0 as well, and a score of 0 then earns all three at
        // once.
        int total, score;
        // Compared exactly, so a sampled frame has to hold just this count. Changing the length of
        // the count or of a frame may step over 30 or 60 and break these values.
        int atFirst, atSecond;   // count when the star showed, -1 never
        bool third;
        int stars;
        // The state in which the stars' animator comes to rest after the run, which should agree
        // with the number of stars.
        const char* state;
    } cases[] = {
        {90, 60, 30, 60, false, 2, "Star2"},
        {90, 90, 30, 60, true, 3, "Star3"},
        {90, 20, -1, -1, false, 0, "None"},
        {90, 0, -1, -1, false, 0, "None"},
        {0, 0, 0, 0, true, 3, "Star3"},
    };
    for (const Case& c : cases) {
        OverWorld world(5, c.total, c.score);
        world.RunCount();
        EXPECT_EQ(world.CounterWhen(&Frame::first), c.atFirst) << c.total << "/" << c.score;
        EXPECT_EQ(world.CounterWhen(&Frame::second), c.atSecond) << c.total << "/" << c.score;
        EXPECT_EQ(world.over->thirdStar, c.third) << c.total << "/" << c.score;
        EXPECT_TRUE(world.log().Contains("starsCount = " + std::to_string(c.stars))) << c.total << "/" << c.score;
        EXPECT_EQ(world.StarsState(), c.state) << c.total << "/" << c.score;
        EXPECT_EQ(world.over->currScoreCounter, c.score);
        const auto* finished = world.analytics->Last("levelFinished");
        // Stops before the event is dereferenced below; an assertion inside the loop ends the
        // whole test and not just the case.
        ASSERT_TRUE(finished);
        EXPECT_EQ(std::get<int>(finished->fields.at("starsCount")), c.stars);
    }
}

TEST(GameOverTest, AFullScoreFiresTheThirdStarOnlyWhenTheCountEnds) {
    OverWorld world(5, 90, 90);
    world.RunCount();
    EXPECT_EQ(world.CounterWhen(&Frame::third), 90) << "the third star shows with the last point, and not before";
    // Calling back() on an empty vector is undefined, so the test must stop here if no frame was
    // noted.
    ASSERT_FALSE(world.frames.empty());
    EXPECT_TRUE(world.frames.back().third);
}

TEST(GameOverTest, TheCountRunsHalfASecondAfterTwoAndTheButtonsFollow) {
    OverWorld world(5, 90, 60);
    const std::string score = GameManager::Text(Messages::SCORE);
    EXPECT_TRUE(world.over->victoryScr->activeSelf());
    EXPECT_FALSE(world.over->failScr->activeSelf());
    // The score stays hidden until the count begins, so the player does not see a number during
    // the first two seconds.
    EXPECT_FALSE(world.over->scoreText->enabled());
    EXPECT_EQ(world.over->audio->clip, world.over->victory);
    world.RunCount();
    // -1 marks a moment not yet seen, so that each time is taken from the first matching frame and
    // not overwritten by later ones.
    float started = -1, ended = -1;
    for (const Frame& f : world.frames) {
        if (started < 0 && f.counter > 0) started = f.time;
        if (ended < 0 && f.counter == 60) ended = f.time;
    }
    // The first frame of the count shows 0; the next one is the first to show points.
    EXPECT_NEAR(started - world.opened, 2.0f + 1.5f * world.frameSeconds(), world.frameSeconds());
    // The count takes half a second whatever the score is, so 60 points are complete at about 2.5
    // seconds, give or take a frame.
    EXPECT_NEAR(ended - world.opened, 2.5f + world.frameSeconds(), world.frameSeconds());
    for (std::size_t i = 1; i < world.frames.size(); ++i) EXPECT_GE(world.frames[i].counter, world.frames[i - 1].counter);
    EXPECT_EQ(world.over->scoreText->text, score + "60");
    // The same audio source goes from the victory clip to the counting clip, which is why its clip
    // tells whether a count was heard.
    EXPECT_EQ(world.over->audio->clip, world.over->counter);
    EXPECT_TRUE(world.over->nextButton->gameObject().activeSelf());
    EXPECT_TRUE(world.over->reloadButton->gameObject().activeSelf());
}

TEST(GameOverTest, ButtonsStayHiddenUntilHalfASecondAfterTheCount) {
    OverWorld world(5, 90, 60);
    // 2.9 seconds lie between the end of the count at 2.5 and the buttons at 3; the next 0.2 take
    // the clock to 3.1.
    world.StepSeconds(2.9f);
    EXPECT_EQ(world.over->currScoreCounter, 60);
    EXPECT_FALSE(world.over->nextButton->gameObject().activeSelf());
    world.StepSeconds(0.2f);
    EXPECT_TRUE(world.over->nextButton->gameObject().activeSelf());
}

TEST(GameOverTest, NoFoodNoCountingSound) {
    OverWorld world(5, 0, 0);
    world.RunCount();
    // The victory clip is still set after the whole run, so the counting clip never took over from
    // it at the end.
    EXPECT_EQ(world.over->audio->clip, world.over->victory);
    for (const Frame& f : world.frames) EXPECT_EQ(f.counter, 0);
}

TEST(GameOverTest, WinningAdvancesTheLevelSavesAndReportsEventsAndTheAchievementOnce) {
    // Signed in, because the achievement and the cloud save are checked here along with the local
    // results.
    OverWorld world(12, 90, 60, Constants::RESULT_VICTORY, true);
    world.RunCount(5.0f);
    EXPECT_EQ(world.gm->currLevel, 13);
    EXPECT_EQ(world.gm->maxUnlockedLevel, 13);
    const auto& events = world.analytics->events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "levelFinished");
    // The event is sent after the level has moved on, so it carries 13 for a win on level 12. The
    // beatLevel event below names the level that was beaten.
    EXPECT_EQ(std::get<int>(events[0].fields.at("levelNum")), 13);
    EXPECT_EQ(events[1].name, "beatLevel_12");
    EXPECT_EQ(events[1].fields.size(), 1u);
    EXPECT_EQ(std::get<int>(events[1].fields.at("beatLevel_12")), 12);
    EXPECT_EQ(world.cloud->reported, (std::vector<std::string>{"ach_12"}));
    EXPECT_EQ(world.cloud->Count("report ach_12 100"), 1);
    EXPECT_EQ(world.cloud->Count("commit Save_1"), 1);
    // The cloud save is described by the level to play next and not by the one just won.
    EXPECT_EQ(world.cloud->saves.at("Save_1").description, "Level 13");
    // The victory flushed the store as the screen opened.
    world.store->DiscardUnsaved();
    // Whatever was still unsaved has been dropped by now, so the 60 can only come from the flushed
    // store. Level 12 sits at index 11.
    EXPECT_EQ(GetIntArray(*world.store, "level_scores").at(11), 60);
}

TEST(GameOverTest, TheLastLevelStaysAtFiftyAndAFailedReportIsCounted) {
    OverWorld world(50, 90, 90, Constants::RESULT_VICTORY, true);
    // Set before the count ends, since the achievement is reported in the course of the victory
    // and the answer must already be a refusal.
    world.cloud->reportResult = false;
    world.RunCount(5.0f);
    const auto* finished = world.analytics->Last("levelFinished");
    ASSERT_TRUE(finished);
    // No level follows 50, so the counter stays where it is and the event carries 50, where level
    // 12 would give 13.
    EXPECT_EQ(std::get<int>(finished->fields.at("levelNum")), 50);
    ASSERT_TRUE(world.analytics->Last("beatLevel_50"));
    // A single entry after 5 seconds shows that the refused report is not tried again while the
    // screen stays open.
    EXPECT_EQ(world.cloud->reported, (std::vector<std::string>{"ach_50"}));
    EXPECT_EQ(world.analytics->Count("gp_achieve_fail"), 1);
    EXPECT_TRUE(world.analytics->Last("gp_achieve_fail")->fields.empty());
    EXPECT_TRUE(world.log().Contains("Achievement failure"));
}

TEST(GameOverTest, WithoutSignInNoAchievementIsReported) {
    OverWorld world(7, 90, 60);
    world.RunCount(5.0f);
    EXPECT_TRUE(world.analytics->Last("beatLevel_7"));
    EXPECT_TRUE(world.cloud->calls.empty());
    // Skipping the report for want of a sign-in is not counted as a failure; that event is kept
    // for reports that were refused.
    EXPECT_EQ(world.analytics->Count("gp_achieve_fail"), 0);
}

// Replay plays the level just won again, the last one too (its win does not move the counter on).
class GameOverReplay : public ::testing::TestWithParam<int> {};

TEST_P(GameOverReplay, AfterAVictoryLoadsTheSameLevelBehindRisingPercentages) {
    const int level = GetParam();
    OverWorld world(level, 90, 60);
    // Raised by hand so that the reset can be seen; left at false, the check below would prove
    // nothing.
    world.gm->mapActive = world.gm->defenceActive = world.gm->waterActive = true;
    world.RunCount();
    kit::PlayerInput input(world);
    // Taken before the press, because the second tap has to land on the same spot after the
    // loading panel has come up.
    const glm::vec2 at = input.CentreOf(world.over->reloadButton->gameObject());
    input.Press(world.over->reloadButton->gameObject());
    input.Tap(at);                                // a second tap changes nothing
    world.over->reloadButton->onClick.Invoke();   // nor does a second press that got through
    // Winning level 12 moved the counter to 13, so replay has to step back by one, and just once
    // despite the three presses. On level 50 the win moved nothing, and stepping back would
    // wrongly load 49.
    EXPECT_EQ(world.gm->currLevel, level);
    EXPECT_FALSE(world.gm->mapActive || world.gm->defenceActive || world.gm->waterActive);
    EXPECT_EQ(world.gm->gameResult, Constants::RESULT_UNKNOWN);
    EXPECT_TRUE(world.over->preloadPanel->activeSelf());
    std::vector<int> shown;
    // The scene is checked before the text is read, because the panel goes away with the game-over
    // scene. The limit of 10 leaves room for the eight build steps of the Level scene.
    for (int i = 0; i < 10 && world.engine().currentSceneName() == "GameOver"; ++i) {
        const std::string t = world.over->preloadText->text;
        // std::stoi throws on an empty string, and it stops at the first character that is no
        // digit, so a sign after the number does no harm.
        if (!t.empty()) shown.push_back(std::stoi(t));
        world.Step();
    }
    EXPECT_EQ(world.engine().currentSceneName(), "Level");
    // With fewer than two values the loop below would compare nothing and pass.
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
}

// 12 stands for a level whose win moves the counter on, 50 for the last one, where it stays.
INSTANTIATE_TEST_SUITE_P(Levels, GameOverReplay, ::testing::Values(12, 50));

TEST(GameOverTest, ADefeatShowsTheFailurePanelAndRecordsNothing) {
    // Signed in on purpose, so that the empty list of cloud calls below is due to the defeat and
    // not to a missing account.
    OverWorld world(9, 90, 0, Constants::RESULT_FAIL, true);
    world.RunCount(4.0f);
    EXPECT_TRUE(world.over->failScr->activeSelf());
    EXPECT_FALSE(world.over->victoryScr->activeSelf());
    EXPECT_EQ(world.over->audio->clip, world.over->fail);
    ASSERT_EQ(world.analytics->events.size(), 1u);
    EXPECT_EQ(world.analytics->events[0].name, "levelFailed");
    EXPECT_EQ(std::get<int>(world.analytics->events[0].fields.at("levelNum")), 9);
    EXPECT_EQ(world.gm->currLevel, 9);
    EXPECT_TRUE(world.cloud->calls.empty());
    EXPECT_EQ(world.over->failText->text, GameManager::Text(Messages::LOST));
    world.over->ReloadLevel();
    world.StepUntil([&] { return world.engine().currentSceneName() == "Level"; }, 10);
    // A defeat did not move the counter, so reloading must not step back as it does after a
    // victory.
    EXPECT_EQ(world.gm->currLevel, 9);
}

// A press while the score counts asks to get on: the count ends at once, with its stars, the
// unlock and the buttons, and the achievements (the only button shown so far) stay shut. The
// next press is the map button's.
TEST(GameOverTest, APressDuringTheCountEndsItAtOnceAndTheNextPressGoesOnToTheMap) {
    // The count runs from 2 to 2.5 seconds, so the presses at 0.5 and 1 come before it starts and
    // the one at 2.2 falls in the middle. Both have to end it in the same way.
    const TimedPress cases[] = {
        {"Enter before the count", 0.5f, kit::Pressing(Key::Enter)},
        {"Space before the count", 1.0f, kit::Pressing(Key::Space)},
        {"gamepad A in the count", 2.2f, kit::Pressing(PadButton::A)},
        {"a tap beside the buttons", 1.0f,
         [](kit::PlayerInput& in) { in.Tap({Screen::width() * 0.5f, Screen::height() * 0.5f}); }},
    };
    for (const TimedPress& c : cases) {
        SCOPED_TRACE(c.name);
        OverWorld world(12, 90, 90);
        kit::PlayerInput input(world);
        world.StepSeconds(c.after);
        // Makes sure that the press comes before the buttons are shown; otherwise it might work a
        // button instead of ending the count.
        ASSERT_FALSE(world.over->nextButton->gameObject().activeSelf());
        c.press(input);
        EXPECT_EQ(world.cloud->achievementsShown, 0);
        EXPECT_EQ(world.over->currScoreCounter, 90);
        EXPECT_EQ(world.over->scoreText->text, GameManager::Text(Messages::SCORE) + "90");
        EXPECT_TRUE(world.over->scoreText->enabled());
        EXPECT_TRUE(world.over->thirdStar);
        EXPECT_EQ(world.gm->currLevel, 13);
        EXPECT_TRUE(world.log().Contains("starsCount = 3"));
        EXPECT_EQ(world.analytics->Count("levelFinished"), 1);
        EXPECT_TRUE(world.over->nextButton->gameObject().activeSelf());
        // The animator needs some frames to reach its last state, although the star flags are set
        // at once.
        world.Step(30);
        EXPECT_EQ(world.StarsState(), "Star3");

        input.Key(Key::Enter);
        EXPECT_TRUE(world.StepUntil([&] { return world.engine().currentSceneName() == "Map"; }, 60));
        EXPECT_EQ(world.cloud->achievementsShown, 0);
        EXPECT_EQ(world.analytics->Count("levelFinished"), 1) << "the count ended once";
    }
}

// The back key (or B) leaves for the map at any moment of the victory screen; left before the
// count is done, the win still unlocks the next level, is stored and is reported, once.
TEST(GameOverTest, LeftByTheBackKeyBeforeTheCountEndsTheWinIsStillKept) {
    // One press before the count starts and one during it, since the win must be kept from either
    // point.
    const TimedPress cases[] = {
        {"back before the count", 0.5f, kit::Pressing(Key::Back)},
        {"gamepad B in the count", 2.2f, kit::Pressing(PadButton::B)},
    };
    for (const TimedPress& c : cases) {
        SCOPED_TRACE(c.name);
        OverWorld world(12, 90, 60);
        kit::PlayerInput input(world);
        world.StepSeconds(c.after);
        ASSERT_FALSE(world.over->nextButton->gameObject().activeSelf()) << "still counting";
        c.press(input);
        ASSERT_TRUE(world.StepUntil([&] { return world.engine().currentSceneName() == "Map"; }, 60));
        // From here on the screen is gone, so the result is read from the manager, the store, the
        // log and the analytics, which outlive the scene.
        EXPECT_EQ(world.gm->currLevel, 13);
        EXPECT_EQ(world.gm->maxUnlockedLevel, 13) << "the next level is open";
        EXPECT_EQ(world.store->GetInt("max_level", 0), 13) << "and stored";
        // The stars come from the score of 60 out of 90 and not from how far the count had got
        // when the player left.
        EXPECT_TRUE(world.log().Contains("starsCount = 2"));
        EXPECT_EQ(world.analytics->Count("levelFinished"), 1);
    }
}

// The star stays the player's to tap while the count runs, and the count goes on behind it.
TEST(GameOverTest, ATapOnTheAchievementsStarDuringTheCountOpensThemAndTheCountRunsOn) {
    OverWorld world(12, 90, 60);
    kit::PlayerInput input(world);
    world.StepSeconds(1.0f);
    // Pressed by its path in the scene, which hits the button itself; a tap elsewhere at this
    // moment would end the count.
    input.Press("GameOverCanvas/VictoryScreen/AchievementsButton");
    EXPECT_EQ(world.cloud->achievementsShown, 1);
    EXPECT_EQ(world.over->currScoreCounter, 0) << "the count waits for its time";
    world.RunCount();
    EXPECT_EQ(world.over->currScoreCounter, 60);
    EXPECT_TRUE(world.over->nextButton->gameObject().activeSelf());
}

TEST(GameOverTest, TheBackKeyClosesTheAchievementsBeforeItLeavesForTheMap) {
    OverWorld world(7, 90, 60, Constants::RESULT_VICTORY, true);
    // Runs past the count and the reporting first, so that the back key has nothing left to finish
    // and its effect on the achievements can be seen alone.
    world.RunCount(5.0f);
    const std::string path = Files::PersistentDataPath() + "/game_over_achievements.db";
    // A file left by an earlier run would bring old data into the service, so the test starts
    // without one.
    std::filesystem::remove(path);
    auto local = std::make_shared<LocalSavedGames>(path);
    local->InitializeInstance(PlayGamesClientConfiguration::Builder().EnableSavedGames().Build());
    local->Authenticate([](bool) {});
    // Takes the place of the recording cloud service, because the local one puts up a real
    // achievements screen that the back key can close.
    world.engine().SetService<ISavedGamesService>(local);
    world.Step();
    ASSERT_TRUE(local->IsAuthenticated());

    kit::PlayerInput input(world);
    input.Press("GameOverCanvas/VictoryScreen/AchievementsButton");
    ASSERT_TRUE(GameObject::Find(savedgames_ui::kAchievementsRoot));
    input.Key(Key::Back);
    EXPECT_FALSE(GameObject::Find(savedgames_ui::kAchievementsRoot));
    ASSERT_EQ(world.engine().currentSceneName(), "GameOver") << "the first back only closed the achievements";
    // Shows that the first back did not start loading the map either, which the scene name alone
    // would not reveal while a load is under way.
    EXPECT_FALSE(world.over->loading);
    input.Key(Key::Back);   // the map loads at once: the game-over screen is gone after this
    EXPECT_TRUE(world.StepUntil([&] { return world.engine().currentSceneName() == "Map"; }, 60));
}

}  // namespace
}  // namespace mt
