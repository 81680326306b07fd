/*
 * Checks what loading a cloud save does to local progress: which values it replaces, which it
 * leaves, and when it refuses the save. LoadWorld prepares a signed-in player at level 30; a test
 * then puts a save into the scripted service and calls Load, which asks for the selection screen
 * and steps frames until the answers have come. Results are read from GameManager's static tables,
 * its level counters and load status, the settings store and the log. Table index k stands for
 * level k + 1 throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudWorld.h"
#include "core/GameManager.h"
#include "platform/services/SettingsArrays.h"

namespace mt {
namespace {

using test::CloudWorld;

std::vector<int> Filled(std::size_t n, int value) { return std::vector<int>(n, value); }

// A world signed in with local progress up to level 30: levels 1..29 won with `localStars`.
struct LoadWorld : CloudWorld {
    GameManager* gm = nullptr;
    explicit LoadWorld(int localStars = 2) {
        gm = &OpenMenu();
        SignIn(*gm);
        for (int k = 0; k < 29; ++k) {
            // Scores follow the stars, so local values can be told from a save's: 2 stars give 20
            // of 30 points, 1 star gives 10.
            GameManager::levelScores[k] = 10 * localStars;
            GameManager::levelMaxScores[k] = 30;
            GameManager::levelStars[k] = localStars;
        }
        gm->currLevel = 30;
        gm->maxUnlockedLevel = 30;
        // Comes after the tables and both counters are filled, so that it works on the finished
        // progress.
        gm->PopulateLevelInfo();
    }
    // The player picks `name` on the selection screen; the load runs to its end.
    void Load(const std::string& name) {
        cloud->selectFilename = name;
        // The status is set by hand before the request, so a Success or Failed seen afterwards can
        // only come from this load.
        gm->gameLoadStatus = GameManager::GameLoadStatus::Started;
        gm->ShowSavedGames();
        Step(4);
    }
};

SaveGameData Record(std::size_t n, int stars, int score, int total, int curr, int maxUnlocked) {
    // The constructor takes scores before stars, the reverse of this helper's own parameters. The
    // maximum level stays 50 even when the tables have another length n.
    return SaveGameData(Filled(n, score), Filled(n, stars), Filled(n, total), 50, curr, maxUnlocked);
}

TEST(CloudLoadTest, ALoadedSaveReplacesTheProgressEvenWhereItIsLower) {
    LoadWorld world(2);
    // The save: level 12 current and unlocked, levels 1..11 with 3 stars, level 12.. unplayed.
    SaveGameData rec = Record(50, -1, 0, 0, 12, 12);
    for (int k = 0; k < 11; ++k) {
        (*rec.levelStars)[k] = 3;
        (*rec.levelScores)[k] = 30;
        (*rec.levelMaxcScores)[k] = 30;
    }
    world.cloud->saves["Save_2"] = {"Level 12", CloudWorld::Bytes(rec)};
    world.Load("Save_2");

    EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Success);
    EXPECT_EQ(world.gm->currLevel, 12);
    EXPECT_EQ(world.gm->maxUnlockedLevel, 12);   // the player chose to go back to it
    EXPECT_EQ(GameManager::levelStars, *rec.levelStars);
    EXPECT_EQ(GameManager::levelScores, *rec.levelScores);
    EXPECT_EQ(GameManager::levelMaxScores, *rec.levelMaxcScores);
    EXPECT_EQ(world.gm->getLevelStars(1), 3);
    // Level 20 had 2 stars locally; the save's -1 replaces them, so results are not merged by the
    // better value.
    EXPECT_EQ(world.gm->getLevelStars(20), -1);

    // What the store now holds was flushed, as a restart would read it.
    world.store->DiscardUnsaved();
    EXPECT_EQ(world.store->GetInt("curr_level"), 12);
    EXPECT_EQ(world.store->GetInt("max_level"), 12);
    EXPECT_EQ(GetIntArray(*world.store, "level_stars"), GameManager::levelStars);
    EXPECT_EQ(GetIntArray(*world.store, "level_scores"), GameManager::levelScores);
    EXPECT_EQ(GetIntArray(*world.store, "level_maxscores"), GameManager::levelMaxScores);
    EXPECT_TRUE(world.log().Contains("SAVED GAME DESC: Level 12"));
    EXPECT_TRUE(world.log().Contains("SaveGameLoaded, success=Success"));
    EXPECT_TRUE(world.log().Contains("data.currLevel = 12"));
}

TEST(CloudLoadTest, ABetterSaveReplacesTheLocalProgress) {
    LoadWorld world(1);
    SaveGameData rec = Record(50, 3, 30, 30, 45, 45);
    // Index 44 is level 45, the save's current level, so it and the levels after it are marked as
    // not played.
    for (int k = 44; k < 50; ++k) (*rec.levelStars)[k] = -1;
    world.cloud->saves["Save_1"] = {"Level 45", CloudWorld::Bytes(rec)};
    world.Load("Save_1");
    EXPECT_EQ(world.gm->currLevel, 45);
    EXPECT_EQ(world.gm->maxUnlockedLevel, 45);
    for (int k = 0; k < 44; ++k) EXPECT_EQ(GameManager::levelStars[k], 3) << k;
    EXPECT_EQ(GameManager::levelStars[44], -1);
}

TEST(CloudLoadTest, ShortTablesOfOlderVersionsCountTheLevelsPlayed) {
    LoadWorld world(2);
    // Index 40 is level 41, past both the 29 levels won locally and the 20 entries of the save.
    GameManager::levelScores[40] = 25;   // a result beyond the save's tables
    GameManager::levelStars[40] = 2;
    GameManager::levelMaxScores[40] = 30;
    world.gm->maxUnlockedLevel = 42;
    world.cloud->saves["Save_3"] = {"Level 20", CloudWorld::Bytes(Record(20, 3, 30, 30, 20, 20))};
    world.Load("Save_3");
    // The save's counters say 20, but all twenty of its entries carry stars, so the level to play
    // is 20 + 1 = 21. The local 42 does not hold it up.
    EXPECT_EQ(world.gm->currLevel, 21);
    EXPECT_EQ(world.gm->maxUnlockedLevel, 21);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(GameManager::levelStars[k], 3) << k;
    for (int k = 20; k < 50; ++k) EXPECT_EQ(GameManager::levelStars[k], -1) << k;   // not played in the save
    // Beyond the save's tables the local scores and totals stay.
    EXPECT_EQ(GameManager::levelScores[25], 20);
    EXPECT_EQ(GameManager::levelMaxScores[25], 30);
    // Level 41 now has -1 stars yet keeps its local score of 25: only the star table is reset
    // beyond the save's end.
    EXPECT_EQ(GameManager::levelScores[40], 25);
    EXPECT_EQ(GameManager::levelMaxScores[40], 30);
}

TEST(CloudLoadTest, TablesLongerThanTheGameAreIgnored) {
    LoadWorld world(1);
    const std::vector<int> stars = GameManager::levelStars;
    // Sixty entries are more than the game's 50 levels. The tables are passed over as a whole,
    // while the counters of 40 lie in range and are still taken.
    world.cloud->saves["Save_4"] = {"Level 40", CloudWorld::Bytes(Record(60, 3, 30, 30, 40, 40))};
    world.Load("Save_4");
    EXPECT_EQ(GameManager::levelStars, stars);
    EXPECT_EQ(world.gm->currLevel, 40);
    EXPECT_EQ(world.gm->maxUnlockedLevel, 40);
    EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Success);
}

TEST(CloudLoadTest, ASaveWithEntriesOrCountersOutOfRangeMergesNothingAndFails) {
    struct Case {
        // Each record has one bad value among good ones, so the warning must name exactly that
        // one. The text in damage serves both as the expected reason and as the label of a failed
        // check.
        SaveGameData rec;
        const char* damage;
    } cases[] = {
        {Record(50, 2, 20, 30, 12, 999), "level counters 12 and 999 are outside 1 to 50"},
        {Record(50, 2, 20, 30, 0, 12), "level counters 0 and 12 are outside 1 to 50"},
        {Record(50, 9, 20, 30, 12, 12), "a star entry of 9"},
        {Record(50, 2, -5, 30, 12, 12), "a score entry of -5"},
        {Record(50, 2, 20, -1, 12, 12), "a score entry of -1"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one case's progress, log and store from reaching the
        // next. With 1 star locally and mostly 2 in the saves, a partly merged table would show.
        LoadWorld world(1);
        const std::vector<int> stars = GameManager::levelStars;
        const std::vector<int> scores = GameManager::levelScores;
        const int saves = world.store->saveCount();
        world.cloud->saves["Save_1"] = {"Level 12", CloudWorld::Bytes(c.rec)};
        world.Load("Save_1");
        EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Failed) << c.damage;
        EXPECT_TRUE(world.log().Contains(LogLevel::Warning,
                                         std::string("Cloud save is damaged (") + c.damage + "); nothing was loaded"))
            << c.damage;
        EXPECT_EQ(GameManager::levelStars, stars) << c.damage;
        EXPECT_EQ(GameManager::levelScores, scores) << c.damage;
        EXPECT_EQ(world.gm->currLevel, 30) << c.damage;
        EXPECT_EQ(world.gm->maxUnlockedLevel, 30) << c.damage;
        // An unchanged save count shows that the refused load did not flush the store either.
        EXPECT_EQ(world.store->saveCount(), saves) << c.damage;
    }
}

TEST(CloudLoadTest, BrokenEmptyOrUnreadableSavesChangeNothingAndEndTheWait) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // An empty optional scripts no failure for that call. The last two cases still carry one
        // byte, so their failure is not that of an empty save.
        std::optional<SavedGameRequestStatus> openStatus, readStatus;
        const char* line;
    } cases[] = {
        {"broken", {0xAC, 0xED, 0x00, 0x05, 0x73, 0x72, 0x01}, {}, {}, "Loaded save string doesn't have any content"},
        {"empty", {}, {}, {}, "No data saved to the cloud yet..."},
        {"unopenable", {1}, SavedGameRequestStatus::TimeoutError, {}, "Error opening game: TimeoutError"},
        {"unreadable", {1}, {}, SavedGameRequestStatus::InternalError, "Error reading game: InternalError"},
    };
    for (const Case& c : cases) {
        LoadWorld world(2);
        const std::vector<int> stars = GameManager::levelStars;
        const int saves = world.store->saveCount();
        world.cloud->saves["Save_1"] = {"Level 3", c.bytes};
        world.cloud->openStatus = c.openStatus;
        world.cloud->readStatus = c.readStatus;
        world.Load("Save_1");
        EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Failed) << c.name;
        EXPECT_TRUE(world.log().Contains(c.line)) << c.name;
        EXPECT_EQ(GameManager::levelStars, stars) << c.name;
        // A refused load must leave the counters alone as well as the tables, and must end in
        // Failed rather than stay at Started.
        EXPECT_EQ(world.gm->currLevel, 30) << c.name;
        EXPECT_EQ(world.store->saveCount(), saves) << c.name;
    }
}

TEST(CloudLoadTest, TheSelectionScreenAndLeavingItWithoutAChoice) {
    LoadWorld world(2);
    world.cloud->saves["Save_1"] = {"Level 3", CloudWorld::Bytes(Record(50, 3, 30, 30, 3, 3))};
    // No filename means the player closes the screen without choosing. The only call is then the
    // selection itself, nothing is opened, and the status stays at Started.
    world.cloud->selectFilename.reset();
    world.gm->gameLoadStatus = GameManager::GameLoadStatus::Started;
    world.gm->ShowSavedGames();
    world.Step(4);
    EXPECT_EQ(world.cloud->lastSelectionTitle, "Tester's saves");
    EXPECT_EQ(world.cloud->lastSelectionMax, 8u);
    EXPECT_FALSE(world.cloud->lastSelectionShowCreate);
    EXPECT_TRUE(world.cloud->lastSelectionShowDelete);
    EXPECT_EQ(world.cloud->calls, (std::vector<std::string>{"select"}));
    EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Started);
    EXPECT_EQ(world.gm->currLevel, 30);

    // With saved games switched off after sign-in, the request logs its error at once, with no
    // frame stepped in between.
    world.cloud->config.savedGamesEnabled = false;
    world.gm->ShowSavedGames();
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Save Game client is null..."));
}

}  // namespace
}  // namespace mt
