#include <algorithm>
#include <cmath>
#include <optional>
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

// One stored progress table. Absent is a new player's state; present but undecodable or too
// short to be a table is damage.
struct StoredTable {
    std::vector<int> values;
    bool damaged = false;
    bool usable() const { return values.size() >= 2; }
};

StoredTable ReadTable(const ISettingsStore& store, const char* key) {
    StoredTable t;
    if (!store.HasKey(key)) return t;
    t.values = GetIntArray(store, key, 0, 0);
    if (!t.usable()) {
        t.values.clear();
        t.damaged = true;
        Log::Warning(std::string("Stored \"") + key + "\" is damaged; rebuilt from the other progress tables");
    }
    return t;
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

    musicVolume = VolumeInRange(GetCheckedFloat(store, "musicVol", 0.0f), "music volume");
    sfxVolume = VolumeInRange(GetCheckedFloat(store, "sfxVol", 0.0f), "effects volume");
    soundEnabled = GetCheckedInt(store, "masterVol", 1) != 0;

    if (store.HasKey("curr_level")) {
        currLevel = InRange(GetCheckedInt(store, "curr_level", 1), 1, MAX_LEVEL, 1, "current level");
        maxUnlockedLevel = std::min(GetCheckedInt(store, "max_level", 0), MAX_LEVEL);
        // Without a usable highest level, the current one is the best sign of how far the
        // player got.
        maxUnlockedLevel = InRange(maxUnlockedLevel, 1, MAX_LEVEL, currLevel, "highest unlocked level");
        if (currLevel > maxUnlockedLevel) {
            Log::Warning("Stored current level " + std::to_string(currLevel) + " is above the highest unlocked level " +
                         std::to_string(maxUnlockedLevel) + "; using " + std::to_string(maxUnlockedLevel));
            currLevel = maxUnlockedLevel;
        }
    } else {
        currLevel = 1;
        maxUnlockedLevel = 1;
    }

    // Each table is taken on its own: one damaged key must not cost the others' levels.
    const StoredTable storedMaxScores = ReadTable(store, "level_maxscores");
    const StoredTable storedScores = ReadTable(store, "level_scores");
    const StoredTable storedStars = ReadTable(store, "level_stars");

    // Stores from before the level counter was kept: one score entry per level played.
    if (storedScores.usable() && storedScores.values.size() < MAX_LEVEL &&
        static_cast<int>(storedScores.values.size()) == currLevel) {
        currLevel = static_cast<int>(storedScores.values.size()) + 1;
        maxUnlockedLevel = std::min(maxUnlockedLevel + 1, MAX_LEVEL);
    }

    // Levels beyond a stored star table count as never played, whatever the other tables hold.
    const std::size_t played = storedStars.usable() ? std::min(storedStars.values.size(), std::size_t{MAX_LEVEL})
                                                    : std::size_t{MAX_LEVEL};
    for (std::size_t k = 0; k < MAX_LEVEL; ++k) {
        const bool inPlayed = k < played;
        if (storedMaxScores.usable() && inPlayed && k < storedMaxScores.values.size())
            levelMaxScores[k] = storedMaxScores.values[k];
        if (storedScores.usable() && inPlayed && k < storedScores.values.size()) levelScores[k] = storedScores.values[k];
        levelStars[k] = storedStars.usable() && inPlayed ? storedStars.values[k] : -1;
    }

    // A damaged table is rebuilt from the intact ones as far as they tell; the next result of a
    // level writes its true values again.
    if (storedStars.damaged) {
        // Every level below the highest unlocked one has been won.
        for (std::size_t k = 0; k < MAX_LEVEL; ++k) {
            const int total = levelMaxScores[k];
            const bool won = static_cast<int>(k) + 1 < maxUnlockedLevel;
            levelStars[k] = !won ? -1 : total > 0 ? LevelInfo::StarsFor(levelScores[k], total / 3, 2 * (total / 3), total) : 0;
        }
    }
    if (storedScores.damaged) {
        // Only three stars tell the score: it is the total.
        for (std::size_t k = 0; k < MAX_LEVEL; ++k) levelScores[k] = levelStars[k] == 3 ? levelMaxScores[k] : 0;
    }
    if (storedMaxScores.damaged) {
        // A won level needs a total for its stars to show; the score is the best lower bound
        // until the level is built again.
        for (std::size_t k = 0; k < MAX_LEVEL; ++k) levelMaxScores[k] = levelStars[k] >= 0 ? std::max(levelScores[k], 1) : 0;
    }

    rated = GetBool(store, "rated", false);
    gPlayConnected = GetBool(store, "gplay_connected", false);

    PopulateLevelInfo();

    if (store.HasKey("save_counter")) {
        saveCounter = InRange(GetCheckedInt(store, "save_counter", 1), 1, Constants::MAX_SAVE_COUNT, 1, "save counter");
        oldSaveDeleted = true;
    } else {
        saveCounter = 1;
        oldSaveDeleted = false;
    }

    inputType = InRange(GetCheckedInt(store, "inputType", Constants::INPUT_TYPE_TOUCH), Constants::INPUT_TYPE_TOUCH,
                        Constants::INPUT_TYPE_BUTTONS, Constants::INPUT_TYPE_TOUCH, "control method");

    if (const std::optional<std::string> language = GetCheckedString(store, "language"))
        SetLanguage(*language);
    else
        CheckAndSetSystemLanguage();

    inputPosition = InRange(GetCheckedInt(store, "inputPos", Constants::INPUT_POS_RIGHT), Constants::INPUT_POS_RIGHT,
                            Constants::INPUT_POS_LEFT, Constants::INPUT_POS_RIGHT, "control side");

    if (store.HasKey("consent"))
        consent = InRange(GetCheckedInt(store, "consent", Constants::CONSENT_NOT_SET), Constants::CONSENT_NOT_SET, Constants::CONSENT_DISAGREE,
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
