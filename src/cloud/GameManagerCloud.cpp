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

// Which of two results of one level is better: more stars, then more points.
bool Better(int starsA, int scoreA, int starsB, int scoreB) {
    return starsA != starsB ? starsA > starsB : scoreA > scoreB;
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

// A loaded save can only add to the progress: every level keeps the better of its local and its
// saved result, and the unlocked level never goes down, so loading an old save loses nothing.
// The current level is the save's, within what is unlocked.
void GameManager::ProcessDataFromGPCloud(const SaveGameData& data) {
    const std::size_t scoresLen = data.levelScores ? data.levelScores->size() : 0;
    Log::Info("data.levelScores.Length = " + std::to_string(scoresLen));
    Log::Info("data.currLevel = " + std::to_string(data.currLevel));
    Log::Info("data.maxUnlockedLevel = " + std::to_string(data.maxUnlockedLevel));

    PopulateLevelInfo();   // the tables have their full length from here on
    const bool tablesPresent = data.levelScores && data.levelStars && data.levelMaxcScores;
    const std::size_t n = tablesPresent ? std::min({data.levelScores->size(), data.levelStars->size(),
                                                    data.levelMaxcScores->size()})
                                        : 0;
    const std::size_t longest = tablesPresent ? std::max({data.levelScores->size(), data.levelStars->size(),
                                                          data.levelMaxcScores->size()})
                                              : 0;
    // Tables longer than the game's come from a format this game does not know.
    const bool useTables = tablesPresent && longest <= static_cast<std::size_t>(MAX_LEVEL);
    if (tablesPresent && !useTables) Log::Warning("Cloud save tables have more levels than the game; tables ignored");

    int savedCurr = data.currLevel;
    int savedMax = data.maxUnlockedLevel;
    // Saves of versions that counted the levels played: the counter equals the table length.
    if (useTables && scoresLen < static_cast<std::size_t>(MAX_LEVEL) && savedCurr == static_cast<int>(scoresLen)) {
        ++savedCurr;
        ++savedMax;
    }

    int damaged = 0;
    if (useTables) {
        for (std::size_t k = 0; k < n; ++k) {
            const int stars = (*data.levelStars)[k];
            const int score = (*data.levelScores)[k];
            const int total = (*data.levelMaxcScores)[k];
            if (stars < -1 || stars > 3 || score < 0 || total < 0) {
                ++damaged;
                continue;
            }
            if (Better(stars, score, levelStars[k], levelScores[k])) {
                levelStars[k] = stars;
                levelScores[k] = score;
                if (total > 0) levelMaxScores[k] = total;
            } else if (levelMaxScores[k] <= 0 && total > 0) {
                levelMaxScores[k] = total;   // a total the local tables never learnt
            }
        }
    }
    if (damaged > 0) Log::Warning("Cloud save: " + std::to_string(damaged) + " level entries out of range were ignored");

    if (savedMax > maxUnlockedLevel) maxUnlockedLevel = std::min(savedMax, MAX_LEVEL);
    if (savedCurr >= 1) currLevel = std::clamp(savedCurr, 1, maxUnlockedLevel);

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
