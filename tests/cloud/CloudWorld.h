#pragma once
#include <memory>
#include <vector>

#include "kit/CaptureAnalytics.h"
#include "cloud/GPG_CloudSaveSystem.h"
#include "cloud/SaveGameData.h"
#include "core/CoreWorld.h"
#include "platform/services/Analytics.h"
#include "kit/ScriptedSavedGames.h"

namespace mt::test {

// CoreWorld with a scripted saved-games service and captured analytics; the cloud client is
// made anew for each test.
class CloudWorld : public CoreWorld {
public:
    CloudWorld() {
        GPG_CloudSaveSystem::ResetForTests();
        cloud = std::make_shared<ScriptedSavedGames>();
        analytics = std::make_shared<CaptureAnalytics>();
        engine().SetService<ISavedGamesService>(cloud);
        engine().SetService<IAnalytics>(analytics);
    }
    ~CloudWorld() { GPG_CloudSaveSystem::ResetForTests(); }

    // Signed in to the service this run, with the client attached, as after the menu's sign-in.
    void SignIn(GameManager& gm) {
        cloud->InitializeInstance(PlayGamesClientConfiguration::Builder().EnableSavedGames().Build());
        cloud->authenticated = true;
        gm.GPActivated = true;
        gm.InitSaveSystem();
    }

    static std::vector<std::uint8_t> Bytes(const SaveGameData& d) { return SaveGameData::ToByteArray(d); }

    std::shared_ptr<ScriptedSavedGames> cloud;
    std::shared_ptr<CaptureAnalytics> analytics;
};

}  // namespace mt::test
