#pragma once
#include <memory>
#include <string>
#include <vector>

#include "SavedGames.h"

namespace mt {

// Desktop saved games and achievements: the saves and achievements live in their own SQLite
// database in the data directory (never the settings store), the local desktop user is the
// signed-in player, and the selection and achievements screens are simple UI panels of their
// own laid over the current scene. A database that cannot be opened makes sign-in fail, so the
// game sees a service that is not there rather than one that loses saves.
class LocalSavedGames : public ISavedGamesService {
public:
    static constexpr const char* kFileName = "saved_games.db";

    struct StoredSave {
        std::string filename;
        std::string description;
        std::vector<std::uint8_t> data;
        double modified = 0;
    };
    struct StoredAchievement {
        std::string id;
        double progress = 0;
        double unlocked = 0;   // seconds since the epoch when it reached 100, else 0
    };

    explicit LocalSavedGames(std::string path);
    ~LocalSavedGames() override;

    void InitializeInstance(const PlayGamesClientConfiguration& config) override;
    void Activate() override;
    void Authenticate(AuthCallback done) override;
    void SignOut() override;
    bool IsAuthenticated() const override { return authenticated_; }
    std::string userName() const override;
    bool HasSavedGameClient() const override { return config_.savedGamesEnabled && initialized_; }

    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                             ConflictResolutionStrategy strategy, OpenCallback done) override;
    void ReadBinaryData(const SavedGameMetadata& save, ReadCallback done) override;
    void CommitUpdate(const SavedGameMetadata& save, const SavedGameMetadataUpdate& update,
                      std::vector<std::uint8_t> data, CommitCallback done) override;
    void Delete(const SavedGameMetadata& save) override;
    void ShowSelectSavedGameUI(const std::string& title, unsigned maxDisplayedSavedGames, bool showCreateSaveUI,
                               bool showDeleteSaveUI, SelectCallback done) override;

    void ReportProgress(const std::string& achievementId, double progress, ReportCallback done) override;
    void ShowAchievementsUI() override;

    // What the database holds, newest save first (the screens and tests read these).
    std::vector<StoredSave> ListSaves(unsigned limit = 1000) const;
    std::vector<StoredAchievement> ListAchievements() const;
    bool isOpen() const;
    const std::string& path() const { return path_; }

private:
    struct Db;
    bool Usable(const char* what) const;
    std::string path_;
    std::unique_ptr<Db> db_;
    PlayGamesClientConfiguration config_;
    bool initialized_ = false;
    bool authenticated_ = false;
    std::uint64_t nextOpenId_ = 1;
    std::vector<std::pair<std::string, std::uint64_t>> open_;   // file name, open id
};

// The service's own screens, built from platform UI into the active scene. Each calls its
// handler at most once; a screen lost with its scene calls nothing.
namespace savedgames_ui {
// Rows of saves (newest first) to choose from; `onDelete` null hides the delete buttons.
void ShowSelection(const std::string& title, const std::vector<LocalSavedGames::StoredSave>& saves,
                   std::function<void(const std::string& filename)> onChosen, std::function<void()> onClosed,
                   std::function<void(const std::string& filename)> onDelete);
void ShowAchievements(const std::vector<LocalSavedGames::StoredAchievement>& achievements);
// Name of the root object of those screens, so tests and the game can find them.
inline constexpr const char* kSelectionRoot = "SavedGamesSelection";
inline constexpr const char* kAchievementsRoot = "AchievementsList";
}  // namespace savedgames_ui

}  // namespace mt
