/*
 * Answers saved-game requests from fields the test sets and from an in-memory map of saves. A
 * request with a callback logs itself and settles its outcome at once, applying changes to the
 * saves, then posts the callback through PostSavedGamesResult with copies of the answer. Changing
 * the script afterwards therefore affects later requests but not one already pending. Sign-out and
 * deletion have no callback and take effect immediately.
 */
#include "ScriptedSavedGames.h"

#include <utility>

namespace mt {

int ScriptedSavedGames::Count(std::string_view prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Count("open") takes in every open, and "open Save_1" also counts "open Save_10".
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

void ScriptedSavedGames::InitializeInstance(const PlayGamesClientConfiguration& c) {
    config = c;
    initialized = true;
}

void ScriptedSavedGames::Authenticate(AuthCallback done) {
    ++authenticateCalls;
    calls.push_back("authenticate");
    // The answer is fixed now, but authenticated changes only when the result is delivered. The
    // posted function uses this object, which must still exist by then.
    const bool ok = authenticateResult;
    PostSavedGamesResult([this, ok, done = std::move(done)] {
        authenticated = ok;
        if (done) done(ok);
    });
}

void ScriptedSavedGames::SignOut() {
    ++signOutCalls;
    calls.push_back("signout");
    authenticated = false;
}

void ScriptedSavedGames::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                             ConflictResolutionStrategy strategy, OpenCallback done) {
    calls.push_back("open " + filename);
    sources.push_back(source);
    strategies.push_back(strategy);
    const SavedGameRequestStatus status = openStatus.value_or(SavedGameRequestStatus::Success);
    SavedGameMetadata meta;
    meta.Filename = filename;
    if (status == SavedGameRequestStatus::Success) {
        saves.try_emplace(filename);   // opening a new name creates the save
        meta.Description = saves[filename].description;
        meta.IsOpen = true;
    }
    // While held, the open is logged and may already have created the save, yet its callback never
    // runs. Commits are held the same way.
    if (holdSelection) return;
    PostSavedGamesResult([status, meta, done = std::move(done)] {
        if (done) done(status, meta);
    });
}

void ScriptedSavedGames::ReadBinaryData(const SavedGameMetadata& save, ReadCallback done) {
    calls.push_back("read " + save.Filename);
    SavedGameRequestStatus status = readStatus.value_or(SavedGameRequestStatus::Success);
    std::vector<std::uint8_t> data;
    auto it = saves.find(save.Filename);
    // Reading needs metadata marked open and a save that still exists; failing either overrides
    // even a scripted readStatus. On any failure the callback gets empty data.
    if (!save.IsOpen || it == saves.end())
        status = SavedGameRequestStatus::BadInputError;
    else if (status == SavedGameRequestStatus::Success)
        data = it->second.data;
    PostSavedGamesResult([status, data = std::move(data), done = std::move(done)] {
        if (done) done(status, data);
    });
}

void ScriptedSavedGames::CommitUpdate(const SavedGameMetadata& save, const SavedGameMetadataUpdate& update,
                                      std::vector<std::uint8_t> data, CommitCallback done) {
    calls.push_back("commit " + save.Filename);
    SavedGameRequestStatus status = commitStatus.value_or(SavedGameRequestStatus::Success);
    if (!save.IsOpen) status = SavedGameRequestStatus::BadInputError;
    SavedGameMetadata meta = save;
    // Only the returned copy is marked closed, whatever the status. Committing again with that
    // copy gives BadInputError until the save is reopened, while the caller's own metadata is
    // unchanged.
    meta.IsOpen = false;
    if (status == SavedGameRequestStatus::Success) {
        Save& s = saves[save.Filename];
        s.data = std::move(data);
        if (update.description) s.description = *update.description;
        meta.Description = s.description;
    }
    if (holdSelection) return;
    PostSavedGamesResult([status, meta, done = std::move(done)] {
        if (done) done(status, meta);
    });
}

void ScriptedSavedGames::Delete(const SavedGameMetadata& save) {
    calls.push_back("delete " + save.Filename);
    saves.erase(save.Filename);
}

void ScriptedSavedGames::ShowSelectSavedGameUI(const std::string& title, unsigned maxDisplayedSavedGames,
                                               bool showCreateSaveUI, bool showDeleteSaveUI, SelectCallback done) {
    calls.push_back("select");
    lastSelectionTitle = title;
    lastSelectionMax = maxDisplayedSavedGames;
    lastSelectionShowCreate = showCreateSaveUI;
    lastSelectionShowDelete = showDeleteSaveUI;
    SelectUIStatus status = leaveStatus;
    SavedGameMetadata meta;
    // Picking a name that has no save counts as leaving: the status stays leaveStatus and the
    // metadata names no file.
    if (selectFilename) {
        auto it = saves.find(*selectFilename);
        if (it != saves.end()) {
            status = SelectUIStatus::SavedGameSelected;
            meta.Filename = it->first;
            meta.Description = it->second.description;
        }
    }
    if (holdSelection) return;
    PostSavedGamesResult([status, meta, done = std::move(done)] {
        if (done) done(status, meta);
    });
}

void ScriptedSavedGames::ReportProgress(const std::string& achievementId, double progress, ReportCallback done) {
    // The cast drops the fraction, so a progress of 99.9 is logged as 99.
    calls.push_back("report " + achievementId + " " + std::to_string(int(progress)));
    reported.push_back(achievementId);
    const bool ok = reportResult;
    PostSavedGamesResult([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

}  // namespace mt
