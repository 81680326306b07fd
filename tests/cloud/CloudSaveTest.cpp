/*
 * Checks how a victory is saved to the cloud: which slot it goes to, what the record holds, and
 * what happens when the service fails or the player is not signed in. Victory requests a save and
 * steps two frames, one for the answer to the open and one for the answer to the commit. The
 * scripted service keeps its calls in order, and Commits reduces them to the slots written, so the
 * tests can compare whole sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudWorld.h"
#include "core/GameManager.h"

namespace mt {
namespace {

using test::CloudWorld;

std::vector<std::string> Commits(const ScriptedSavedGames& s) {
    std::vector<std::string> out;
    // Keeps only calls that begin with "commit " and cuts off those seven characters, so "commit
    // Save_1" gives "Save_1".
    for (const std::string& c : s.calls)
        if (c.rfind("commit ", 0) == 0) out.push_back(c.substr(7));
    return out;
}

// One victory's save: request, then two frames for the open and the commit answers.
void Victory(CloudWorld& world, GameManager& gm) {
    gm.SaveGameToGPGCloud();
    world.Step(2);
}

TEST(CloudSaveTest, VictoriesRotateThroughFourSlotsAfterDeletingTheOldSaveOnce) {
    CloudWorld world;
    GameManager& gm = world.OpenMenu();
    world.SignIn(gm);
    world.cloud->saves["Vemly_Saved_Game"] = {"old", {1, 2, 3}};

    for (int i = 0; i < 5; ++i) Victory(world, gm);

    EXPECT_EQ(Commits(*world.cloud), (std::vector<std::string>{"Save_1", "Save_2", "Save_3", "Save_4", "Save_1"}));
    EXPECT_EQ(world.cloud->Count("delete Vemly_Saved_Game"), 1);
    EXPECT_EQ(world.cloud->calls[0], "open Vemly_Saved_Game");   // deleted before the first save
    EXPECT_EQ(world.cloud->saves.count("Vemly_Saved_Game"), 0u);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Old save deleted!"));
    EXPECT_TRUE(world.log().Contains("Saving progress to the cloud... filename: Save_4"));
    EXPECT_EQ(world.log().Count("Game Level 1 written"), 5);
    EXPECT_TRUE(gm.oldSaveDeleted);
    // The counter names the next slot: it starts at 1, runs through 2, 3 and 4, returns to 1 after
    // the fourth save and stands at 2 after the fifth.
    EXPECT_EQ(gm.saveCounter, 2);
    for (DataSource s : world.cloud->sources) EXPECT_EQ(s, DataSource::ReadCacheOrNetwork);
    for (ConflictResolutionStrategy s : world.cloud->strategies)
        EXPECT_EQ(s, ConflictResolutionStrategy::UseLongestPlaytime);
}

TEST(CloudSaveTest, TheSavedRecordIsTheProgressAndTheDescriptionNamesTheUnlockedLevel) {
    CloudWorld world;
    GameManager& gm = world.OpenMenu();
    world.SignIn(gm);
    // The two counters differ so that the description shows which one it is made from: "Level 9"
    // is the unlocked level, not the current 7.
    gm.currLevel = 7;
    gm.maxUnlockedLevel = 9;
    GameManager::levelScores[5] = 40;
    GameManager::levelStars[5] = 2;
    GameManager::levelMaxScores[5] = 60;

    Victory(world, gm);

    const auto& save = world.cloud->saves.at("Save_1");
    EXPECT_EQ(save.description, "Level 9");
    std::optional<SaveGameData> stored = SaveGameData::FromByteArray(save.data);
    // Stops here if the bytes cannot be read, since the next check dereferences the optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, SaveGameData(GameManager::levelScores, GameManager::levelStars, GameManager::levelMaxScores,
                                    50, 7, 9));
    EXPECT_TRUE(world.log().Contains("Game Level 9 written"));
}

TEST(CloudSaveTest, AStoredCounterPicksTheSlotAndSkipsTheOldSave) {
    CloudWorld world;
    // Must be stored before the menu opens, so that the game manager finds it when it starts.
    world.store->SetInt("save_counter", 4);
    GameManager& gm = world.OpenMenu();
    world.SignIn(gm);
    Victory(world, gm);
    Victory(world, gm);
    EXPECT_EQ(Commits(*world.cloud), (std::vector<std::string>{"Save_4", "Save_1"}));
    EXPECT_EQ(world.cloud->Count("delete"), 0);
}

TEST(CloudSaveTest, AFailedCommitIsLoggedAndTheNextVictoryStillMovesOn) {
    CloudWorld world;
    GameManager& gm = world.OpenMenu();
    world.SignIn(gm);
    world.cloud->commitStatus = SavedGameRequestStatus::InternalError;
    Victory(world, gm);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Error saving game: InternalError"));
    // The slot counter moves on although the commit failed, so the next victory writes to Save_2
    // instead of trying Save_1 again.
    EXPECT_EQ(gm.saveCounter, 2);

    world.cloud->openStatus = SavedGameRequestStatus::TimeoutError;
    Victory(world, gm);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Error opening game: TimeoutError"));
    EXPECT_EQ(gm.saveCounter, 2);   // nothing was committed
}

TEST(CloudSaveTest, WithoutSignInNothingReachesTheService) {
    {
        CloudWorld world;   // never signed in this run: no client
        GameManager& gm = world.OpenMenu();
        gm.SaveGameToGPGCloud();
        world.Step(2);
        EXPECT_TRUE(world.cloud->calls.empty());
        // Still false, so the old save remains to be deleted once a client exists.
        EXPECT_FALSE(gm.oldSaveDeleted);
    }
    {
        CloudWorld world;   // client attached, but the service signed the player out
        GameManager& gm = world.OpenMenu();
        world.SignIn(gm);
        world.cloud->authenticated = false;
        gm.SaveGameToGPGCloud();
        world.Step(2);
        EXPECT_TRUE(world.cloud->calls.empty());
        // Deleting the old save and writing the new one each log their own refusal; the capture
        // matches whole lines, so both must be there.
        EXPECT_TRUE(world.log().Contains("DeleteSavedGame() - Not authenticated!"));
        EXPECT_TRUE(world.log().Contains("Not authenticated!"));
    }
}

TEST(CloudSaveTest, ResultsArriveOnALaterFrameNeverInsideTheRequest) {
    CloudWorld world;
    GameManager& gm = world.OpenMenu();
    world.SignIn(gm);
    // Skips the deletion of the old save, which leaves only the open and the commit to follow
    // frame by frame.
    gm.oldSaveDeleted = true;
    gm.SaveGameToGPGCloud();
    EXPECT_EQ(Commits(*world.cloud).size(), 0u);
    EXPECT_EQ(gm.saveCounter, 1);
    world.Step();
    EXPECT_EQ(Commits(*world.cloud).size(), 1u);   // the open answered, the commit was asked
    EXPECT_FALSE(world.log().Contains("Game Level 1 written"));
    world.Step();
    EXPECT_TRUE(world.log().Contains("Game Level 1 written"));
}

}  // namespace
}  // namespace mt
