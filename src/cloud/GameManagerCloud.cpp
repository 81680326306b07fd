// The game manager's cloud entry points: attach the client, save after a victory, merge a save
// the player loaded.
#include <algorithm>
#include <string>

#include "cloud/GPG_CloudSaveSystem.h"
#include "cloud/SaveGameData.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/services/SettingsArrays.h"
#include "platform/services/SettingsStore.h"

namespace mt {

namespace {

// Why a loaded record cannot be the game's own: a missing table, an entry no level can hold or a
// level counter outside the game. Empty when it is sound.
std::string Damage(const SaveGameData& data) {
    if (!data.levelScores || !data.levelStars || !data.levelMaxcScores) return "a table is missing";
    const auto outside = [](int v, int lo, int hi) { return v < lo || v > hi; };
    if (outside(data.currLevel, 1, GameManager::MAX_LEVEL) || outside(data.maxUnlockedLevel, 1, GameManager::MAX_LEVEL))
        return "level counters " + std::to_string(data.currLevel) + " and " + std::to_string(data.maxUnlockedLevel) +
               " are outside 1 to " + std::to_string(GameManager::MAX_LEVEL);
    for (int stars : *data.levelStars)
        if (outside(stars, -1, 3)) return "a star entry of " + std::to_string(stars);
    for (const auto* table : {&*data.levelScores, &*data.levelMaxcScores})
        for (int points : *table)
            if (points < 0) return "a score entry of " + std::to_string(points);
    return {};
}

}  // namespace

void GameManager::InitSaveSystem() {
    gpgSaveSystem = GPG_CloudSaveSystem::Instance();
    gpgSaveSystem->gameManager = this;
}

void GameManager::SaveGameToGPGCloud() {
    if (!gpgSaveSystem) return;
    if (!oldSaveDeleted) {
        DeleteSavedGame(GPG_CloudSaveSystem::OLD_SAVE_NAME);
        oldSaveDeleted = true;
    }
    gpgSaveSystem->saveData = SaveGameData(levelScores, levelStars, levelMaxScores, MAX_LEVEL, currLevel, maxUnlockedLevel);
    gpgSaveSystem->SaveToCloud();
}

void GameManager::DeleteSavedGame(const std::string& gameName) {
    if (gpgSaveSystem) gpgSaveSystem->DeleteSavedGame(gameName);
}

void GameManager::ShowSavedGames() {
    if (gpgSaveSystem) gpgSaveSystem->showUI();
}

// The loaded record wins, even where it is lower: loading a save is the player's choice to go
// back to it. A record the game could not have written merges nothing.
void GameManager::ProcessDataFromGPCloud(const SaveGameData& data) {
    const std::size_t scoresLen = data.levelScores ? data.levelScores->size() : 0;
    Log::Info("data.levelScores.Length = " + std::to_string(scoresLen));
    Log::Info("data.currLevel = " + std::to_string(data.currLevel));
    Log::Info("data.maxUnlockedLevel = " + std::to_string(data.maxUnlockedLevel));

    if (const std::string damage = Damage(data); !damage.empty()) {
        Log::Warning("Cloud save is damaged (" + damage + "); nothing was loaded");
        gameLoadStatus = GameLoadStatus::Failed;
        return;
    }

    PopulateLevelInfo();   // the tables have their full length from here on
    const std::vector<int>& scores = *data.levelScores;
    const std::vector<int>& stars = *data.levelStars;
    const std::vector<int>& totals = *data.levelMaxcScores;
    for (auto [local, saved] : {std::pair{&levelScores, &scores}, {&levelStars, &stars}, {&levelMaxScores, &totals}})
        if (saved->size() == local->size()) *local = *saved;

    currLevel = data.currLevel;
    maxUnlockedLevel = data.maxUnlockedLevel;

    const std::size_t n = MAX_LEVEL;
    if (scores.size() < n || stars.size() < n || totals.size() < n) {
        // Saves of versions that counted the levels played: the counter equals the table length.
        if (currLevel == static_cast<int>(scores.size())) {
            currLevel = std::min(currLevel + 1, MAX_LEVEL);
            maxUnlockedLevel = std::min(maxUnlockedLevel + 1, MAX_LEVEL);
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (k < stars.size()) {
                if (k < scores.size()) levelScores[k] = scores[k];
                if (k < totals.size()) levelMaxScores[k] = totals[k];
                levelStars[k] = stars[k];
            } else {
                levelStars[k] = -1;
            }
        }
    }
    // The map only offers unlocked levels.
    currLevel = std::min(currLevel, maxUnlockedLevel);

    PopulateLevelInfo();
    ISettingsStore& store = Settings();
    store.SetInt("curr_level", currLevel);
    store.SetInt("max_level", maxUnlockedLevel);
    SetIntArray(store, "level_scores", levelScores);
    SetIntArray(store, "level_stars", levelStars);
    SetIntArray(store, "level_maxscores", levelMaxScores);
    store.Save();
    gameLoadStatus = GameLoadStatus::Success;
}

}  // namespace mt
