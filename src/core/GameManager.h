#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/GameEvent.h"
#include "core/GameState.h"
#include "core/LevelInfo.h"
#include "platform/engine/Component.h"

namespace mt {

class AudioMixer;
class GPG_CloudSaveSystem;
struct SaveGameData;

// The game-wide state that outlives every scene: progress, preferences, the running level's
// flags, the display language and the cloud status. One per process; every behaviour reaches it
// through Instance() and reads and writes its fields directly.
class GameManager : public Behaviour {
    MT_COMPONENT(GameManager)
public:
    enum class GameLoadStatus { Started = 0, Success = 1, Failed = 2 };
    using OnStateChangeHandler = EventListener;

    static constexpr int MAX_LEVEL = 50;

    GameManager() = default;
    GameManager(const GameManager&) = default;

    // The registered game manager. The first call (or the first game manager's Awake, whichever
    // comes first) finds it in the scene, registers it and runs Initialize. nullptr while the
    // scene has none.
    static GameManager* Instance();

    // ---- game state
    GameEvent OnStateChange;
    GameState gameState = GameState::MAIN_MENU;
    void SetGameState(GameState state);

    // ---- sound and controls (written to the store, not flushed)
    float musicVolume = 0.0f;   // dB
    float sfxVolume = 0.0f;     // dB
    bool soundEnabled = true;
    int inputType = 1;          // Constants::INPUT_TYPE_*
    int inputPosition = 1;      // Constants::INPUT_POS_*
    std::shared_ptr<AudioMixer> mixer;   // set on the scene object

    float GetMusicVolume() const { return musicVolume; }
    void SetMusicVolume(float vol);
    float GetSfxVolume() const { return sfxVolume; }
    void SetSfxVolume(float vol);
    bool IsSoundEnabled() const { return soundEnabled; }
    void SetSoundEnabled(bool val);
    int GetInputType() const { return inputType; }
    void SetInputType(int type);
    int GetInputPosition() const { return inputPosition; }
    void SetInputPosition(int pos);
    // Pushes the loaded preferences to the mixer and writes them back.
    void SetAllSounds();

    // ---- the running level
    int currLevel = 1;
    int maxUnlockedLevel = 1;
    int gameResult = 0;         // Constants::RESULT_*
    bool defenceActive = false;
    bool waterActive = false;
    bool mapActive = false;
    bool mapEndReached = false;
    void Reset();

    // ---- consent, rating, cloud, connectivity
    bool rated = false;
    int consent = 0;            // Constants::CONSENT_*
    int GetConsent() const { return consent; }
    void SetConsent(int val);
    GPG_CloudSaveSystem* gpgSaveSystem = nullptr;
    bool GPActivated = false;
    bool gPlayConnected = false;
    bool oldSaveDeleted = false;
    int saveCounter = 1;
    GameLoadStatus gameLoadStatus = GameLoadStatus::Started;
    bool gameLoadCancelled = false;   // the player left the save selection without a choice
    bool internet = false;
    bool toldCannotSave = false;   // the player was told this run that progress is not saved

    // ---- cloud saves (menus: defined in cloud/GameManagerCloud.cpp; callers link game_cloud)
    void InitSaveSystem();
    void SaveGameToGPGCloud();
    void DeleteSavedGame(const std::string& gameName);
    void ShowSavedGames();
    // Replaces the progress by a loaded save (nothing when the save is damaged).
    void ProcessDataFromGPCloud(const SaveGameData& data);
    // ---- end of cloud saves

    // ---- progress (index = level number - 1)
    static std::vector<LevelInfo> levelInfo;
    static std::vector<int> levelScores;
    static std::vector<int> levelMaxScores;
    static std::vector<int> levelStars;

    int getFirstStarPoints() const;
    int getSecondStarPoints() const;
    int getTotalLevelScore() const;
    int getLevelScore() const;
    void setTotalLevelScore(int score);
    void setLevelScore(int score);
    int getLevelStars(int levelNum) const;
    void IncrementLevel();
    void DecrementLevel();
    void LoadPlayerPerfs();
    void PopulateLevelInfo();

    // ---- language
    static const std::map<std::string, std::string> langs;
    static const std::string defaultLang;
    static std::string gameLang;
    static std::map<int, std::string> I18N;

    static void SetLang(const std::string& lang);
    static void LoadI18N();
    static void CheckAndSetSystemLanguage();
    void SetLanguage(const std::string& lang);
    // The text of a message in the current language; empty when the table lacks it.
    static std::string Text(int messageId);
    // The privacy text shipped with the game, in the current language (English when that
    // language has none).
    static std::string PrivacyText();

    // ---- life cycle
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Forgets the registered instance and every table, as at process start. Tests only: each
    // test builds its own engine, and the tables are static.
    static void ResetStaticsForTests();

private:
    void Initialize();
    Sequence CheckInternetConnection();
    LevelInfo& CurrentLevelInfo();
    const LevelInfo& CurrentLevelInfo() const;
    void SetMixerParameter(const char* name, float dB);

    static GameManager* instance;
    static std::recursive_mutex _lock;
    bool raisingStateChange_ = false;
    bool checkPending_ = false;   // Initialize ran before this behaviour's own Awake
};

}  // namespace mt
