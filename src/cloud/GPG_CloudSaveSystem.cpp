/*
 * Runs cloud saves, loads and deletes as chains of callbacks from the saved-games service. A save
 * opens the current slot, commits the bytes of saveData and steps the slot counter on; a load
 * starts with the player's pick, opens and reads that save, decodes it into saveData and passes it
 * to the game manager. Both share SavedGameOpened, which branches on m_saving, so the flag must be
 * set before the open and left alone until the answer comes. Failed opens, picks, reads and
 * decodes set gameLoadStatus to Failed.
 */
#include "cloud/GPG_CloudSaveSystem.h"

#include <string>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"

namespace mt {

GPG_CloudSaveSystem* GPG_CloudSaveSystem::_instance = nullptr;
const std::string GPG_CloudSaveSystem::SAVE_NAME = "Save_";

GPG_CloudSaveSystem* GPG_CloudSaveSystem::Instance() {
    if (!_instance) _instance = new GPG_CloudSaveSystem();
    return _instance;
}

// The service callbacks capture the instance pointer, so no request may be pending here. The next
// Instance() call builds an object without a gameManager, which has to be attached again.
void GPG_CloudSaveSystem::ResetForTests() {
    delete _instance;
    _instance = nullptr;
}

bool GPG_CloudSaveSystem::Authenticated() const { return SavedGamesService().IsAuthenticated(); }

void GPG_CloudSaveSystem::OpenSavedGame(const std::string& filename) {
    SavedGamesService().OpenWithAutomaticConflictResolution(
        filename, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
        [this](SavedGameRequestStatus status, const SavedGameMetadata& game) { SavedGameOpened(status, game); });
}

void GPG_CloudSaveSystem::SaveToCloud() {
    if (!gameManager) return;
    // The counter picks the slot: 3 opens Save_3. It steps on only once the slot has opened, so a
    // save that fails before that uses the same slot next time.
    const std::string name = SAVE_NAME + std::to_string(gameManager->saveCounter);
    if (!Authenticated()) {
        Log::Info("Not authenticated!");
        return;
    }
    Log::Info("Saving progress to the cloud... filename: " + name);
    // Set ahead of the open, because the handler reads it to tell a save from a load.
    m_saving = true;
    OpenSavedGame(name);
}

// Continues a save or a load, whichever m_saving names. After a commit request the slot counter
// steps on and returns to 1 once it has reached MAX_SAVE_COUNT: with a count of 4 the slots run 3,
// 4, 1.
void GPG_CloudSaveSystem::SavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status != SavedGameRequestStatus::Success) {
        if (gameManager) gameManager->gameLoadStatus = GameManager::GameLoadStatus::Failed;
        Log::Warning(std::string("Error opening game: ") + ToString(status));
        return;
    }
    if (m_saving) {
        const int maxUnlocked = gameManager ? gameManager->maxUnlockedLevel : saveData.maxUnlockedLevel;
        const SavedGameMetadataUpdate update =
            SavedGameMetadataUpdate::Builder().WithUpdatedDescription("Level " + std::to_string(maxUnlocked)).Build();
        // saveData is encoded here, not when SaveToCloud was called, so a change made to it
        // between the two would be stored.
        SavedGamesService().CommitUpdate(game, update, ToBytes(),
                                         [this](SavedGameRequestStatus s, const SavedGameMetadata& g) {
                                             SavedGameWritten(s, g);
                                         });
        // The next victory writes the next slot, whatever becomes of this commit.
        if (gameManager)
            gameManager->saveCounter = gameManager->saveCounter >= Constants::MAX_SAVE_COUNT ? 1 : gameManager->saveCounter + 1;
    } else {
        SavedGamesService().ReadBinaryData(
            game, [this](SavedGameRequestStatus s, const std::vector<std::uint8_t>& data) { SavedGameLoaded(s, data); });
    }
}

// Only logs the outcome. The counter has already moved on, so after a failed write the next save
// goes to the following slot.
void GPG_CloudSaveSystem::SavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status == SavedGameRequestStatus::Success)
        Log::Info("Game " + game.Description + " written");
    else
        Log::Warning(std::string("Error saving game: ") + ToString(status));
}

void GPG_CloudSaveSystem::showUI() {
    ISavedGamesService& service = SavedGamesService();
    if (!service.HasSavedGameClient()) {
        Log::Error("Save Game client is null...");
        return;
    }
    service.ShowSelectSavedGameUI(service.userName() + "'s saves", 8, false, true,
                                  [this](SelectUIStatus status, const SavedGameMetadata& game) {
                                      OnSavedGameSelected(status, game);
                                  });
}

// Closing the list counts as a cancel, not a failure, so gameLoadStatus is left untouched in that
// case.
void GPG_CloudSaveSystem::OnSavedGameSelected(SelectUIStatus status, const SavedGameMetadata& game) {
    if (status == SelectUIStatus::UserClosedUI) {
        // Nothing will be loaded: the menu's waiting box can close now.
        if (gameManager) gameManager->gameLoadCancelled = true;
        return;
    }
    if (status != SelectUIStatus::SavedGameSelected) {
        Log::Warning(std::string("Save selection failed: ") + ToString(status));
        if (gameManager) gameManager->gameLoadStatus = GameManager::GameLoadStatus::Failed;
        return;
    }
    Log::Info("SAVED GAME DESC: " + game.Description);
    // A save leaves the flag set when it ends. Without this reset SavedGameOpened would commit
    // saveData over the picked save instead of reading it.
    m_saving = false;
    OpenSavedGame(game.Filename);
}

void GPG_CloudSaveSystem::SavedGameLoaded(SavedGameRequestStatus status, const std::vector<std::uint8_t>& data) {
    if (status != SavedGameRequestStatus::Success) {
        // The waiting box must not wait for ever on a read that failed.
        if (gameManager) gameManager->gameLoadStatus = GameManager::GameLoadStatus::Failed;
        Log::Warning(std::string("Error reading game: ") + ToString(status));
        return;
    }
    Log::Info(std::string("SaveGameLoaded, success=") + ToString(status));
    ProcessCloudData(data);
}

void GPG_CloudSaveSystem::ProcessCloudData(const std::vector<std::uint8_t>& cloudData) {
    if (cloudData.empty()) {
        if (gameManager) gameManager->gameLoadStatus = GameManager::GameLoadStatus::Failed;
        Log::Info("No data saved to the cloud yet...");
        return;
    }
    Log::Info("Decoding cloud data from bytes.");
    std::optional<SaveGameData> loaded = SaveGameData::FromByteArray(cloudData);
    Log::Info("Merging with existing game progress.");
    // Comes before the check on loaded because an empty optional changes nothing here: MergeWith
    // logs it and saveData keeps its former value. The return below then keeps that former record
    // from being handed on as if it had been loaded.
    MergeWith(loaded);
    if (!loaded) {
        // A damaged save is left alone: merging anything in its place could only mislead.
        if (gameManager) gameManager->gameLoadStatus = GameManager::GameLoadStatus::Failed;
        return;
    }
    // Success is not set here: the game manager first checks the record's values and then sets
    // Success or Failed itself.
    if (gameManager) gameManager->ProcessDataFromGPCloud(saveData);
}

void GPG_CloudSaveSystem::MergeWith(const std::optional<SaveGameData>& other) {
    if (!other) {
        Log::Info("Loaded save string doesn't have any content");
        return;
    }
    saveData = *other;
}

// Deleting needs the metadata that an open delivers. The open has its own callback and does not go
// through OpenSavedGame, so m_saving plays no part; SaveGameToGPGCloud relies on this when it
// requests a delete just before a save.
void GPG_CloudSaveSystem::DeleteSavedGame(const std::string& gameName) {
    if (!Authenticated()) {
        Log::Info("DeleteSavedGame() - Not authenticated!");
        return;
    }
    Log::Info("Deleting progress from the cloud... filename: " + gameName);
    SavedGamesService().OpenWithAutomaticConflictResolution(
        gameName, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
        [this](SavedGameRequestStatus status, const SavedGameMetadata& game) { DeleteGame(status, game); });
}

void GPG_CloudSaveSystem::DeleteGame(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status == SavedGameRequestStatus::Success) {
        SavedGamesService().Delete(game);
        Log::Warning("Old save deleted!");
    } else {
        Log::Warning(std::string("Error deleting game: ") + ToString(status));
    }
}

std::vector<std::uint8_t> GPG_CloudSaveSystem::ToBytes() const { return SaveGameData::ToByteArray(saveData); }

// Bytes that cannot be decoded leave saveData as it was.
void GPG_CloudSaveSystem::FromBytes(std::span<const std::uint8_t> bytes) {
    if (std::optional<SaveGameData> d = SaveGameData::FromByteArray(bytes)) saveData = *d;
}

}  // namespace mt
