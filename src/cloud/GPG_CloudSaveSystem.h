#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cloud/SaveGameData.h"
#include "platform/savedgames/SavedGames.h"

namespace mt {

class GameManager;

// The game's side of the cloud saves: writes the progress to the rotating saves Save_1..Save_4,
// reads a save the player picked and hands it to the game manager, deletes the save of older
// versions. One open request at a time: m_saving tells the open handler what it was for.
class GPG_CloudSaveSystem {
public:
    static GPG_CloudSaveSystem* _instance;
    static const std::string SAVE_NAME;   // "Save_"
    static constexpr const char* OLD_SAVE_NAME = "Vemly_Saved_Game";

    bool m_saving = false;
    GameManager* gameManager = nullptr;
    SaveGameData saveData;

    // Created on first use; lives to the end of the process (ResetForTests ends it early).
    static GPG_CloudSaveSystem* Instance();
    static void ResetForTests();

    bool Authenticated() const;

    void SaveToCloud();
    void DeleteSavedGame(const std::string& gameName);
    void showUI();

    // Result handlers of the service.
    void SavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game);
    void SavedGameLoaded(SavedGameRequestStatus status, const std::vector<std::uint8_t>& data);
    void SavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& game);
    void DeleteGame(SavedGameRequestStatus status, const SavedGameMetadata& game);
    void OnSavedGameSelected(SelectUIStatus status, const SavedGameMetadata& game);

    void ProcessCloudData(const std::vector<std::uint8_t>& cloudData);
    // A decoded record replaces saveData; nothing keeps the one the client already holds.
    void MergeWith(const std::optional<SaveGameData>& other);

    std::vector<std::uint8_t> ToBytes() const;
    void FromBytes(std::span<const std::uint8_t> bytes);

private:
    void OpenSavedGame(const std::string& filename);
};

}  // namespace mt
