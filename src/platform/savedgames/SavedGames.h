#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace mt {

// The saved-games and achievements service: sign-in, named cloud saves with a description, the
// service's own selection and achievements screens, achievement progress. Every result handler
// is called on the main thread, at the start of a later frame, never inside the call that asked
// for it, so a game may chain requests from a handler without re-entering itself.

// Outcome of a saved-game request. Success is the only success.
enum class SavedGameRequestStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };
// Outcome of the selection screen.
enum class SelectUIStatus { SavedGameSelected, UserClosedUI, InternalError, TimeoutError, AuthenticationError,
                            BadInputError };
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseOriginal, UseUnmerged, UseManual,
                                        UseLastKnownGood, UseMostRecentlySaved };

// The status as the game logs it ("Success", "InternalError", ...).
const char* ToString(SavedGameRequestStatus status);
const char* ToString(SelectUIStatus status);

// A save as the service describes it. Only an open save (from an open request) may be read or
// committed; a commit closes it.
struct SavedGameMetadata {
    std::string Filename;
    std::string Description;
    double LastModifiedTimestamp = 0;   // seconds since the epoch; 0 for a save never written
    bool IsOpen = false;
    std::uint64_t openId = 0;           // which open request this metadata came from
};

// The changes a commit makes to a save's metadata; unset fields stay as they are.
struct SavedGameMetadataUpdate {
    std::optional<std::string> description;
    class Builder;
};

class SavedGameMetadataUpdate::Builder {
public:
    Builder& WithUpdatedDescription(std::string d) {
        update_.description = std::move(d);
        return *this;
    }
    SavedGameMetadataUpdate Build() const { return update_; }

private:
    SavedGameMetadataUpdate update_;
};

struct PlayGamesClientConfiguration {
    bool savedGamesEnabled = false;
    std::string appId;
    class Builder;
};

class PlayGamesClientConfiguration::Builder {
public:
    Builder& EnableSavedGames() {
        config_.savedGamesEnabled = true;
        return *this;
    }
    Builder& WithAppId(std::string id) {
        config_.appId = std::move(id);
        return *this;
    }
    PlayGamesClientConfiguration Build() const { return config_; }

private:
    PlayGamesClientConfiguration config_;
};

class ISavedGamesService {
public:
    using AuthCallback = std::function<void(bool success)>;
    using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<std::uint8_t>&)>;
    using CommitCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using SelectCallback = std::function<void(SelectUIStatus, const SavedGameMetadata&)>;
    using ReportCallback = std::function<void(bool success)>;

    virtual ~ISavedGamesService() = default;

    // Initialises the platform with a configuration and makes it the game's social platform.
    virtual void InitializeInstance(const PlayGamesClientConfiguration& config) = 0;
    virtual void Activate() = 0;
    // Exactly one call of `done`.
    virtual void Authenticate(AuthCallback done) = 0;
    virtual void SignOut() = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string userName() const = 0;
    // The saved-games client exists once the platform is initialised with saved games enabled.
    virtual bool HasSavedGameClient() const = 0;

    // Opens (creating when the name is new) a save by file name.
    virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                     ConflictResolutionStrategy strategy, OpenCallback done) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& save, ReadCallback done) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& save, const SavedGameMetadataUpdate& update,
                              std::vector<std::uint8_t> data, CommitCallback done) = 0;
    virtual void Delete(const SavedGameMetadata& save) = 0;
    virtual void ShowSelectSavedGameUI(const std::string& title, unsigned maxDisplayedSavedGames, bool showCreateSaveUI,
                                       bool showDeleteSaveUI, SelectCallback done) = 0;

    virtual void ReportProgress(const std::string& achievementId, double progress, ReportCallback done) = 0;
    virtual void ShowAchievementsUI() = 0;
};

// Runs the service's result handlers on the main thread at the start of the frame after they
// were posted. Backends post here; handlers posted while handlers run wait for the next frame.
class SavedGamesModule : public EngineModule {
public:
    static constexpr int kOrder = 50;
    void Post(std::function<void()> result);
    void BeginFrame() override;
    std::size_t pending() const { return queue_.size(); }

private:
    std::vector<std::function<void()>> queue_;
};

// Posts `result` for delivery next frame on the current engine's main thread.
void PostSavedGamesResult(std::function<void()> result);

// The engine's saved-games service (set by the app or a test); on first use without one, the
// local backend storing into <persistent data path>/saved_games.db.
ISavedGamesService& SavedGamesService();

}  // namespace mt
