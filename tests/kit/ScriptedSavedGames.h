#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/savedgames/SavedGames.h"

namespace mt {

// A saved-games service whose answers a test chooses: saves in memory, sign-in, per-operation
// failures, what the player picks on the selection screen, achievement answers. It records every
// call. Results arrive next frame on the main thread, like the real backends.
class ScriptedSavedGames : public ISavedGamesService {
public:
    struct Save {
        std::string description;
        std::vector<std::uint8_t> data;
    };

    // ---- the script
    bool authenticateResult = true;
    std::string playerName = "Tester";
    std::map<std::string, Save> saves;
    // Unset: the operation succeeds.
    std::optional<SavedGameRequestStatus> openStatus, readStatus, commitStatus;
    // The save the player picks on the selection screen; unset: the player leaves the screen.
    std::optional<std::string> selectFilename;
    SelectUIStatus leaveStatus = SelectUIStatus::UserClosedUI;
    bool holdSelection = false;   // the selection screen never answers
    bool reportResult = true;

    // ---- what happened
    std::vector<std::string> calls;        // "open Save_1", "read Save_1", "commit Save_1", "delete X", ...
    std::vector<std::string> reported;     // achievement ids reported, in order
    std::string lastSelectionTitle;
    unsigned lastSelectionMax = 0;
    bool lastSelectionShowCreate = true, lastSelectionShowDelete = false;
    int achievementsShown = 0;
    int authenticateCalls = 0, signOutCalls = 0;
    PlayGamesClientConfiguration config;
    bool initialized = false, activated = false;
    bool authenticated = false;

    int Count(std::string_view prefix) const;

    void InitializeInstance(const PlayGamesClientConfiguration& c) override;
    void Activate() override { activated = true; }
    void Authenticate(AuthCallback done) override;
    void SignOut() override;
    bool IsAuthenticated() const override { return authenticated; }
    std::string userName() const override { return playerName; }
    bool HasSavedGameClient() const override { return initialized && config.savedGamesEnabled; }

    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                             ConflictResolutionStrategy strategy, OpenCallback done) override;
    void ReadBinaryData(const SavedGameMetadata& save, ReadCallback done) override;
    void CommitUpdate(const SavedGameMetadata& save, const SavedGameMetadataUpdate& update,
                      std::vector<std::uint8_t> data, CommitCallback done) override;
    void Delete(const SavedGameMetadata& save) override;
    void ShowSelectSavedGameUI(const std::string& title, unsigned maxDisplayedSavedGames, bool showCreateSaveUI,
                               bool showDeleteSaveUI, SelectCallback done) override;
    void ReportProgress(const std::string& achievementId, double progress, ReportCallback done) override;
    void ShowAchievementsUI() override { ++achievementsShown; }

    // Data sources and strategies the open requests asked for.
    std::vector<DataSource> sources;
    std::vector<ConflictResolutionStrategy> strategies;
};

}  // namespace mt
