#include <algorithm>
#include <cmath>
#include <string>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/services/SettingsArrays.h"
#include "platform/services/SettingsStore.h"

namespace mt {

std::vector<LevelInfo> GameManager::levelInfo;
std::vector<int> GameManager::levelScores;
std::vector<int> GameManager::levelMaxScores;
std::vector<int> GameManager::levelStars;

namespace {

void EnsureTables() {
    // Normally made by Initialize; a stray call before it must not index an empty table.
    if (GameManager::levelInfo.size() == GameManager::MAX_LEVEL) return;
    GameManager::levelInfo.clear();
    for (int n = 1; n <= GameManager::MAX_LEVEL; ++n) GameManager::levelInfo.emplace_back(n);
    GameManager::levelScores.assign(GameManager::MAX_LEVEL, 0);
    GameManager::levelMaxScores.assign(GameManager::MAX_LEVEL, 0);
    GameManager::levelStars.assign(GameManager::MAX_LEVEL, 0);
}

std::size_t IndexOf(int level) {
    return static_cast<std::size_t>(std::clamp(level, 1, GameManager::MAX_LEVEL) - 1);
}

// A damaged store must not put the game outside what it can show or build.
int InRange(int value, int lo, int hi, int fallback, const char* what) {
    if (value >= lo && value <= hi) return value;
    Log::Warning(std::string("Stored ") + what + " " + std::to_string(value) + " is out of range; using " +
                 std::to_string(fallback));
    return fallback;
}

float VolumeInRange(float value, const char* what) {
    if (std::isfinite(value) && value >= Constants::MIN_VOLUME && value <= Constants::MAX_VOLUME) return value;
    float fixed = std::isfinite(value) ? std::clamp(value, Constants::MIN_VOLUME, Constants::MAX_VOLUME)
                                       : Constants::MAX_VOLUME;
    Log::Warning(std::string("Stored ") + what + " is out of range; using " + std::to_string(fixed) + " dB");
    return fixed;
}

}  // namespace

LevelInfo& GameManager::CurrentLevelInfo() {
    EnsureTables();
    return levelInfo[IndexOf(currLevel)];
}

const LevelInfo& GameManager::CurrentLevelInfo() const {
    EnsureTables();
    return levelInfo[IndexOf(currLevel)];
}

int GameManager::getFirstStarPoints() const { return CurrentLevelInfo().getFirstPart(); }
int GameManager::getSecondStarPoints() const { return CurrentLevelInfo().getSecondPart(); }
int GameManager::getTotalLevelScore() const { return CurrentLevelInfo().getTotalScore(); }
int GameManager::getLevelScore() const { return CurrentLevelInfo().getLevelScore(); }

void GameManager::setTotalLevelScore(int score) {
    CurrentLevelInfo().setTotalScore(score);
    levelMaxScores[IndexOf(currLevel)] = score;
    SetIntArray(Settings(), "level_maxscores", levelMaxScores);
}

void GameManager::setLevelScore(int score) {
    LevelInfo& info = CurrentLevelInfo();
    info.setLevelScore(score);
    levelScores[IndexOf(currLevel)] = score;
    levelStars[IndexOf(currLevel)] = info.getStarsCount();
    ISettingsStore& store = Settings();
    SetIntArray(store, "level_scores", levelScores);
    SetIntArray(store, "level_stars", levelStars);
}

int GameManager::getLevelStars(int levelNum) const {
    if (levelNum < 1 || levelNum > MAX_LEVEL) return -1;
    EnsureTables();
    return levelInfo[static_cast<std::size_t>(levelNum - 1)].getStarsCount();
}

void GameManager::IncrementLevel() {
    if (currLevel == maxUnlockedLevel) maxUnlockedLevel = currLevel + 1;
    if (maxUnlockedLevel > MAX_LEVEL) maxUnlockedLevel = MAX_LEVEL;
    currLevel = currLevel + 1;
    if (currLevel > MAX_LEVEL) {
        currLevel = MAX_LEVEL;
        mapEndReached = true;
    }
    ISettingsStore& store = Settings();
    store.SetInt("curr_level", currLevel);
    store.SetInt("max_level", maxUnlockedLevel);
}

void GameManager::DecrementLevel() {
    currLevel = std::max(currLevel - 1, 1);
    Settings().SetInt("curr_level", currLevel);
}

void GameManager::LoadPlayerPerfs() {
    EnsureTables();
    ISettingsStore& store = Settings();

    musicVolume = VolumeInRange(store.GetFloat("musicVol", 0.0f), "music volume");
    sfxVolume = VolumeInRange(store.GetFloat("sfxVol", 0.0f), "effects volume");
    soundEnabled = store.GetInt("masterVol", 1) != 0;

    if (store.HasKey("curr_level")) {
        currLevel = InRange(store.GetInt("curr_level"), 1, MAX_LEVEL, 1, "current level");
        maxUnlockedLevel = std::min(store.GetInt("max_level", 0), MAX_LEVEL);
        maxUnlockedLevel = InRange(maxUnlockedLevel, 1, MAX_LEVEL, 1, "highest unlocked level");
    } else {
        currLevel = 1;
        maxUnlockedLevel = 1;
    }

    // An absent table reads as one entry of 0, which is too short to be used.
    const std::vector<int> storedMaxScores = GetIntArray(store, "level_maxscores", 1, 0);
    const std::vector<int> storedScores = GetIntArray(store, "level_scores", 1, 0);
    const std::vector<int> storedStars = GetIntArray(store, "level_stars", 1, 0);
    if (!store.HasKey("level_stars")) std::fill(levelStars.begin(), levelStars.end(), -1);

    // Stores from before the level counter was kept: one score entry per level played.
    if (storedScores.size() >= 2 && storedScores.size() < MAX_LEVEL &&
        static_cast<int>(storedScores.size()) == currLevel) {
        currLevel = static_cast<int>(storedScores.size()) + 1;
        maxUnlockedLevel = std::min(maxUnlockedLevel + 1, MAX_LEVEL);
    }

    if (storedMaxScores.size() >= 2 && storedScores.size() >= 2 && storedStars.size() >= 2) {
        for (std::size_t k = 0; k < MAX_LEVEL; ++k) {
            if (k < storedStars.size()) {
                if (k < storedMaxScores.size()) levelMaxScores[k] = storedMaxScores[k];
                if (k < storedScores.size()) levelScores[k] = storedScores[k];
                levelStars[k] = storedStars[k];
            } else {
                levelStars[k] = -1;
            }
        }
    } else {
        // Unusable tables are ignored as a whole: no level counts as won, rather than every
        // level showing zero stars and the last one counting as finished.
        std::fill(levelStars.begin(), levelStars.end(), -1);
    }

    rated = GetBool(store, "rated", false);
    gPlayConnected = GetBool(store, "gplay_connected", false);

    PopulateLevelInfo();

    if (store.HasKey("save_counter")) {
        saveCounter = InRange(store.GetInt("save_counter"), 1, Constants::MAX_SAVE_COUNT, 1, "save counter");
        oldSaveDeleted = true;
    } else {
        saveCounter = 1;
        oldSaveDeleted = false;
    }

    inputType = InRange(store.GetInt("inputType", Constants::INPUT_TYPE_TOUCH), Constants::INPUT_TYPE_TOUCH,
                        Constants::INPUT_TYPE_BUTTONS, Constants::INPUT_TYPE_TOUCH, "control method");

    if (store.HasKey("language"))
        SetLanguage(store.GetString("language"));
    else
        CheckAndSetSystemLanguage();

    inputPosition = InRange(store.GetInt("inputPos", Constants::INPUT_POS_RIGHT), Constants::INPUT_POS_RIGHT,
                            Constants::INPUT_POS_LEFT, Constants::INPUT_POS_RIGHT, "control side");

    if (store.HasKey("consent"))
        consent = InRange(store.GetInt("consent"), Constants::CONSENT_NOT_SET, Constants::CONSENT_DISAGREE,
                          Constants::CONSENT_NOT_SET, "consent");
}

void GameManager::PopulateLevelInfo() {
    EnsureTables();
    // A table replaced from elsewhere (a cloud save) may have another length.
    levelScores.resize(MAX_LEVEL, 0);
    levelMaxScores.resize(MAX_LEVEL, 0);
    levelStars.resize(MAX_LEVEL, -1);
    for (std::size_t i = 0; i < MAX_LEVEL; ++i) {
        levelInfo[i].setLevelScore(levelScores[i]);
        levelInfo[i].setTotalScore(levelMaxScores[i]);
        levelInfo[i].setStarsCount(levelStars[i]);   // the stored stars win over the recomputed ones
    }
    if (levelStars[MAX_LEVEL - 1] >= 0) mapEndReached = true;
}

}  // namespace mt
