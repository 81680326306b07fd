// Progress that must outlive the process: won in the game, read by a new run of the game binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScenes.h"

namespace mt::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game over the settings file at `dir`, as the app opens it.
class StoredGame : public CoreWorld {
public:
    explicit StoredGame(const fs::path& dir) {
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        engine().SetService<ISettingsStore>(OpenSettingsStore((dir / "settings.db").string()));
        RegisterGameScenes();
    }
    bool StepUntilScene(const std::string& name) {
        return StepUntil([&] { return SceneManager::activeSceneName() == name; }, 1200);
    }
    // A tap at the middle of a shown button, through the input module and the UI's hit test.
    void Tap(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        const glm::vec2 at = o->GetComponent<ui::RectTransform>()->screenRect().center();
        InputFeed::PointerDown(0, at);
        Step();
        InputFeed::PointerUp(0, at);
        Step();
    }
};

TEST(RestartTest, AWonLevelIsUnlockedWhenTheGameStartsAgain) {
    const fs::path dir = fs::path(MT_TEST_DATA_DIR) / "restart";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        StoredGame game(dir);
        SceneManager::LoadScene(Constants::SCENE_MAIN);
        game.Step(3);
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        // Level 2 is the furthest the player has got; they win it with every point.
        gm->currLevel = 2;
        gm->maxUnlockedLevel = 2;
        gm->setTotalLevelScore(30);
        gm->setLevelScore(30);
        gm->gameResult = Constants::RESULT_VICTORY;
        SceneManager::LoadScene(Constants::SCENE_OVER);
        ASSERT_TRUE(game.StepUntilScene(Constants::SCENE_OVER));
        ASSERT_TRUE(game.StepUntil(
            [] {
                GameObject* next = GameObject::Find("GameOverCanvas/VictoryScreen/NextButton");
                return next && next->activeInHierarchy();
            },
            1200))
            << "the tally never offered the next level";
        EXPECT_EQ(gm->maxUnlockedLevel, 3);
        game.Tap("GameOverCanvas/VictoryScreen/NextButton");
        ASSERT_TRUE(game.StepUntilScene(Constants::SCENE_MAP));
        game.engine().Quit();
    }

    // A new process: the game binary, headless, opens the map over the same data folder.
    const std::string cmd = "MOSSYTRAIL_DATA_DIR='" + dir.string() + "' MOSSYTRAIL_ASSETS='" MT_TEST_ASSETS "' '" MOSSYTRAIL_BIN
                            "' --headless --scene Map --frames 10 --state-out '" + (dir / "map.txt").string() + "' > '" +
                            (dir / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "run.log");
    const std::string map = Read(dir / "map.txt");
    auto lockShown = [&](int level) {
        const std::string line = "LevelPoints/Level" + std::to_string(level) + "/Lock ";
        const std::size_t at = map.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        return at != std::string::npos && map.compare(at + line.size(), 1, "1") == 0;
    };
    EXPECT_FALSE(lockShown(2));
    EXPECT_FALSE(lockShown(3)) << "the level the win unlocked";
    EXPECT_TRUE(lockShown(4));
}

}  // namespace
}  // namespace mt::test
