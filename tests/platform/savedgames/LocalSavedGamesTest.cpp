/*
 * Runs the local saved games service against real database files: saves, achievements, a damaged
 * file and the selection screen. The service answers through callbacks while the world steps, so a
 * small wrapper starts a request, steps one frame and returns the answer. Saving follows a fixed
 * order: sign in, open a save by name, then commit or read with the metadata from that open. A
 * commit closes the save, and it must be opened again before the next one. Each test begins from a
 * path cleared of earlier files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/HeadlessWorld.h"
#include "kit/PlayerInput.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Files.h"
#include "platform/savedgames/LocalSavedGames.h"

namespace mt {
namespace {

// Gives a path in the saved games folder with nothing left from an earlier run: not the database,
// its -wal and -shm side files, nor a copy set aside as damaged. Removing a file that isn't there
// is no error.
std::string FreshPath(const std::string& name) {
    const std::string dir = Files::PersistentDataPath() + "/savedgames";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    for (const char* suffix : {"", "-wal", "-shm", ".damaged"}) std::filesystem::remove(path + suffix);
    return path;
}

// Turns the callbacks into plain return values. The lambdas refer to local variables of the method
// that makes them, so the answer has to arrive within its Step, before the method returns.
struct Local {
    kit::HeadlessWorld world;
    // Declared after the world, so it is destroyed first, while the world still exists.
    std::unique_ptr<LocalSavedGames> games;
    explicit Local(const std::string& path) {
        world.Open("Empty", [](Scene&) {});
        games = std::make_unique<LocalSavedGames>(path);
        games->InitializeInstance(PlayGamesClientConfiguration::Builder().EnableSavedGames().Build());
    }
    bool SignIn() {
        // Stays false if no answer comes, so silence counts as a failed sign-in.
        bool result = false;
        games->Authenticate([&](bool ok) { result = ok; });
        world.Step();
        return result;
    }
    SavedGameMetadata Open(const std::string& name, SavedGameRequestStatus* status = nullptr) {
        SavedGameMetadata meta;
        games->OpenWithAutomaticConflictResolution(name, DataSource::ReadCacheOrNetwork,
                                                   ConflictResolutionStrategy::UseLongestPlaytime,
                                                   [&](SavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                       meta = m;
                                                       if (status) *status = s;
                                                   });
        world.Step();
        return meta;
    }
    SavedGameRequestStatus Commit(const SavedGameMetadata& m, const std::string& desc, std::vector<std::uint8_t> data) {
        // Starts as an error, so a commit that gets no answer can't look like a success.
        SavedGameRequestStatus status = SavedGameRequestStatus::InternalError;
        games->CommitUpdate(m, SavedGameMetadataUpdate::Builder().WithUpdatedDescription(desc).Build(), std::move(data),
                            [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
        world.Step();
        return status;
    }
    std::vector<std::uint8_t> Read(const SavedGameMetadata& m, SavedGameRequestStatus* status = nullptr) {
        std::vector<std::uint8_t> out;
        games->ReadBinaryData(m, [&](SavedGameRequestStatus s, const std::vector<std::uint8_t>& d) {
            out = d;
            if (status) *status = s;
        });
        world.Step();
        return out;
    }
};

TEST(LocalSavedGamesTest, SavesSurviveARestartAndOnlyOpenSavesAreWritten) {
    const std::string path = FreshPath("roundtrip.db");
    // A name with SQL in it must be stored as plain text. Pasted into a statement, it could end
    // the string and drop the table.
    const std::string odd = "Save_'); DROP TABLE saves; --";
    {
        // The inner scope destroys this service before the second one opens the same path, so what
        // is read later has to come from the file.
        Local local(path);
        SavedGameRequestStatus status{};
        local.Open("Save_1", &status);
        EXPECT_EQ(status, SavedGameRequestStatus::AuthenticationError);   // not signed in
        ASSERT_TRUE(local.SignIn());
        SavedGameMetadata save = local.Open("Save_1");
        ASSERT_TRUE(save.IsOpen);
        EXPECT_EQ(local.Commit(save, "Level 7", {1, 2, 3}), SavedGameRequestStatus::Success);
        // The caller's metadata is the same as before. The refusal must come from what the service
        // knows about open saves.
        EXPECT_EQ(local.Commit(save, "Level 8", {9}), SavedGameRequestStatus::BadInputError);   // closed by the commit
        SavedGameMetadata named = local.Open(odd);
        // A save without any bytes is valid.
        EXPECT_EQ(local.Commit(named, "Level 2", {}), SavedGameRequestStatus::Success);
    }
    Local local(path);
    ASSERT_TRUE(local.SignIn());
    SavedGameMetadata again = local.Open("Save_1");
    EXPECT_EQ(again.Description, "Level 7");
    EXPECT_EQ(local.Read(again), (std::vector<std::uint8_t>{1, 2, 3}));
    const auto saves = local.games->ListSaves();
    // Both names are listed, so the odd one did no harm to the table.
    ASSERT_EQ(saves.size(), 2u);
    local.games->Delete(local.Open(odd));
    EXPECT_EQ(local.games->ListSaves().size(), 1u);
    SavedGameRequestStatus status{};
    // Metadata filled in by hand is refused even with the name of a save that exists: reading
    // needs an Open first, not just the right fields.
    local.Read(SavedGameMetadata{"Save_1", "", 0, true, 999}, &status);   // never opened
    EXPECT_EQ(status, SavedGameRequestStatus::BadInputError);
}

TEST(LocalSavedGamesTest, ADamagedDatabaseIsKeptAsideAndANewOneStarts) {
    const std::string path = FreshPath("damaged.db");
    {
        // The scope closes the file, so all its bytes are written before the service opens it.
        std::ofstream f(path, std::ios::binary);
        // 4096 letters are no database, so opening must fail on the content and not on a missing
        // file.
        f << std::string(4096, 'x');
    }
    Local local(path);
    EXPECT_TRUE(local.games->isOpen());
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    // The world is built before the service, so its log already listens when the constructor moves
    // the file.
    EXPECT_TRUE(local.world.log().Contains(LogLevel::Warning, "Saved games database moved aside to " + path + ".damaged"));
    ASSERT_TRUE(local.SignIn());
    // The replacement must be usable, not merely open.
    EXPECT_EQ(local.Commit(local.Open("Save_1"), "Level 1", {5}), SavedGameRequestStatus::Success);
}

TEST(LocalSavedGamesTest, AchievementsUnlockOnceAndNeverGoBack) {
    Local local(FreshPath("achievements.db"));
    ASSERT_TRUE(local.SignIn());
    int answers = 0;
    // The 50 after the 100 tries to lower the progress, and the last 100 repeats the unlock. All
    // three are answered with true, which adds 1 to the count.
    for (double p : {100.0, 50.0, 100.0}) local.games->ReportProgress("level_003", p, [&](bool ok) { answers += ok; });
    local.world.Step();
    EXPECT_EQ(answers, 3);
    const auto list = local.games->ListAchievements();
    // Three reports on one id make one entry, with the highest progress kept.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].progress, 100.0);
    EXPECT_GT(list[0].unlocked, 0.0);
    local.games->ShowAchievementsUI();
    local.world.Step();
    EXPECT_TRUE(GameObject::Find(savedgames_ui::kAchievementsRoot));
}

TEST(LocalSavedGamesTest, TheSelectionScreenAnswersOnceWithTheChosenSave) {
    Local local(FreshPath("selection.db"));
    ASSERT_TRUE(local.SignIn());
    local.Commit(local.Open("Save_1"), "Level 4", {4});
    local.Commit(local.Open("Save_2"), "Level 5", {5});
    // A list rather than a single value, so that a second answer would be noticed.
    std::vector<std::pair<SelectUIStatus, std::string>> answers;
    local.games->ShowSelectSavedGameUI("Tester's saves", 8, false, true, [&](SelectUIStatus s, const SavedGameMetadata& m) {
        answers.emplace_back(s, m.Description);
    });
    // Lets the screen be built, as the paths below need its buttons to exist.
    local.world.Step();
    // Two fingers in the same frame, one on a save and one on Close: only the first answer counts.
    kit::PlayerInput input(local.world);
    // The button's object carries the save's name, so the path picks Save_2 whatever order the
    // saves are listed in.
    const glm::vec2 save = input.AimAt(std::string(savedgames_ui::kSelectionRoot) + "/Panel/Save Save_2");
    const glm::vec2 close = input.AimAt(std::string(savedgames_ui::kSelectionRoot) + "/Panel/Close");
    InputFeed::PointerDown(0, save);
    InputFeed::PointerDown(1, close);
    local.world.Step();
    // Press and release are fed in separate frames, both fingers together, so the two clicks
    // complete in the same step.
    InputFeed::PointerUp(0, save);
    InputFeed::PointerUp(1, close);
    local.world.Step();
    EXPECT_TRUE(answers.empty());   // delivered next frame
    local.world.Step(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, SelectUIStatus::SavedGameSelected);
    EXPECT_EQ(answers[0].second, "Level 5");
    // Answering also takes the screen down.
    EXPECT_FALSE(GameObject::Find(savedgames_ui::kSelectionRoot));
}

}  // namespace
}  // namespace mt
