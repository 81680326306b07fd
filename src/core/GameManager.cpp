#include "core/GameManager.h"

#include <string>

#include "core/BuildSettings.h"
#include "core/Constants.h"
#include "core/SceneSearch.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/Advertising.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/WebRequest.h"

namespace mt {

GameManager* GameManager::instance = nullptr;
std::recursive_mutex GameManager::_lock;

GameManager* GameManager::Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!instance) {
        if (GameManager* found = FindObjectOfType<GameManager>()) {
            instance = found;
            found->Initialize();
        }
    }
    return instance;
}

void GameManager::Awake() {
    {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!instance) {
            instance = this;
            Initialize();
        } else if (instance != this) {
            // The main menu was loaded again: the first game manager stays, this one goes.
            Destroy(&gameObject());
            return;
        }
    }
    if (checkPending_) {
        checkPending_ = false;
        StartSequence(CheckInternetConnection());
    }
}

void GameManager::Initialize() {
    DontDestroyOnLoad(gameObject());

    levelInfo.clear();
    levelInfo.reserve(MAX_LEVEL);
    for (int n = 1; n <= MAX_LEVEL; ++n) levelInfo.emplace_back(n);
    levelMaxScores.assign(MAX_LEVEL, 0);
    levelScores.assign(MAX_LEVEL, 0);
    levelStars.assign(MAX_LEVEL, 0);
    Log::Info("Initialize() - levelInfo.Length = " + std::to_string(levelInfo.size()));

    LoadPlayerPerfs();

    AdvertisingService().Initialize(consent);
    // A sequence can only start once this behaviour is awake; when another behaviour's
    // Instance() call got here first, Awake starts it.
    if (awoken())
        StartSequence(CheckInternetConnection());
    else
        checkPending_ = true;
}

void GameManager::OnDestroy() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (instance == this) instance = nullptr;
}

void GameManager::OnApplicationQuit() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (instance != this) return;
    // Whatever the screens wrote and did not flush yet is kept.
    Settings().Save();
    instance = nullptr;
}

void GameManager::SetGameState(GameState state) {
    gameState = state;
    // The screens' handlers set the state again; raising from inside a handler would recurse
    // through every subscriber without end.
    if (raisingStateChange_) return;
    raisingStateChange_ = true;
    OnStateChange.Invoke();
    raisingStateChange_ = false;
}

void GameManager::Reset() {
    mapActive = false;
    defenceActive = false;
    waterActive = false;
    gameResult = Constants::RESULT_UNKNOWN;
}

void GameManager::SetConsent(int val) {
    consent = val;
    Settings().SetInt("consent", val);
    AdvertisingService().Initialize(val);
}

Sequence GameManager::CheckInternetConnection() {
    constexpr float checkInterval = 2.0f;
    // Declared outside the loop and polled through a plain pointer: GCC 12 mishandles a
    // loop-local shared_ptr captured by a lambda inside a co_await expression.
    std::shared_ptr<WebRequest> request;
    while (!internet) {
        Log::Info(" ---- CheckInternetConnection() ----- ");
        request = WebService().Get(BuildSettings::Current().connectivityCheckUrl);
        // Measured on the clock the wait below runs on, so the next request never starts early.
        const float startTime = Time::time();
        const WebRequest* pending = request.get();
        co_await WaitUntil([pending] { return pending->isDone(); });
        if (request->bytesReceived() > 0) {
            Log::Info("Internet seems to be working!");
            AdvertisingService().OnInternetAvailable();
            internet = true;
            co_return;
        }
        Log::Error("Internet ERROR!: " + request->error());
        const float elapsed = Time::time() - startTime;
        if (elapsed < checkInterval) co_await WaitSeconds(checkInterval - elapsed);
    }
}

void GameManager::ResetStaticsForTests() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    instance = nullptr;
    levelInfo.clear();
    levelScores.clear();
    levelMaxScores.clear();
    levelStars.clear();
    gameLang.clear();
    I18N.clear();
}

}  // namespace mt
