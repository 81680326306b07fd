// LevelWorld asserts with GoogleTest macros.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "cloud/CloudWorld.h"
#include "level/LevelWorld.h"

namespace mt {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// One world per process, made on first use: making a world per input would be all the fuzzer does.
// Each input leaves the world as it found it.
test::LevelWorld& LevelScene() {
    // Held by a pointer that is never deleted, so the world is not torn down when the process
    // exits.
    static test::LevelWorld* world = [] {
        auto* w = new test::LevelWorld();
        w->OpenLevel(7);
        return w;
    }();
    return *world;
}

struct CloudScene : test::CloudWorld {
    GameManager* gm = nullptr;
    CloudScene() {
        gm = &OpenMenu();
        SignIn(*gm);
    }
    // Levels 1..29 won with two stars, level 30 the current one.
    void Reset() {
        // Runs before the loop, which then overwrites the tables with known values.
        gm->PopulateLevelInfo();
        for (int k = 0; k < 50; ++k) {
            // k counts from 0, so k = 28 is level 29, the last one won, and k = 29 is level 30,
            // with no score and -1 stars.
            GameManager::levelScores[k] = k < 29 ? 20 : 0;
            GameManager::levelMaxScores[k] = k < 29 ? 30 : 0;
            GameManager::levelStars[k] = k < 29 ? 2 : -1;
        }
        gm->currLevel = 30;
        gm->maxUnlockedLevel = 30;
        // Marks a load as under way, so the caller can tell whether the handler ended it.
        gm->gameLoadStatus = GameManager::GameLoadStatus::Started;
        log().Clear();
    }
};

}  // namespace

void FuzzLevelXml(const std::uint8_t* data, std::size_t size) {
    test::LevelWorld& world = LevelScene();
    LevelController& c = *world.controller();
    (void)c.LoadLevelFromXMLText(std::string(reinterpret_cast<const char*>(data), size));
    // Removes only the copies inside each group; the groups themselves stay for the next input.
    for (Transform* group : world.Group("Environment").transform().children())
        for (Transform* copy : group->children()) Destroy(&copy->gameObject());
    world.Step(1);
    // Cleared after the frame, so messages from that frame go too and the log does not grow from
    // input to input.
    world.log().Clear();
}

void FuzzCloudSave(const std::uint8_t* data, std::size_t size) {
    static CloudScene* scene = new CloudScene();
    scene->Reset();
    // Copies, not references, because the load may write to the tables themselves.
    const std::vector<int> scores = GameManager::levelScores, stars = GameManager::levelStars;
    const std::vector<std::uint8_t> bytes(data, data + size);
    // Reports success so that the handler goes on to read the bytes.
    GPG_CloudSaveSystem::Instance()->SavedGameLoaded(SavedGameRequestStatus::Success, bytes);

    GameManager& gm = *scene->gm;
    if (gm.gameLoadStatus == GameManager::GameLoadStatus::Started) Broken("the load never ended");
    // A failed load must leave scores and stars as Reset set them; a load that succeeds may change
    // them within the limits below.
    if (gm.gameLoadStatus == GameManager::GameLoadStatus::Failed &&
        (GameManager::levelScores != scores || GameManager::levelStars != stars))
        Broken("a failed load changed the progress");
    // Checked before the loop, which indexes all 50 entries.
    if (GameManager::levelStars.size() != 50 || GameManager::levelScores.size() != 50) Broken("tables lost their length");
    for (int k = 0; k < 50; ++k) {
        // -1 is the value Reset gives levels not yet won, so it is allowed beside 0 to 3.
        if (GameManager::levelStars[k] < -1 || GameManager::levelStars[k] > 3) Broken("stars out of range");
        if (GameManager::levelScores[k] < 0) Broken("negative score");
    }
    if (gm.maxUnlockedLevel < 1 || gm.maxUnlockedLevel > 50) Broken("unlocked level out of range");
    if (gm.currLevel < 1 || gm.currLevel > 50) Broken("current level out of range");
}

}  // namespace mt
