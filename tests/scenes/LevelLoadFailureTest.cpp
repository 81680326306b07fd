// A level whose file is missing or damaged: the player is told, and nothing plays on behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "kit/CaptureAnalytics.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "core/Messages.h"
#include "kit/PlayerInput.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneCommon.h"

namespace mt::test {
namespace {

namespace fs = std::filesystem;

// Runs the level scene against a copy of the shipped data in which one level file is absent or cut
// short, and checks that the failure message replaces play. A temporary directory of links stands
// in for the assets, and the file path service is pointed at it before the scene loads. Each test
// then steps the world until the message panel shows, checks that play never starts, and leaves
// for the map by tap or by key.
constexpr int kLevel = 20;

// The shipped data, but level 20's file is missing or holds bytes that are no level.
class BrokenLevelData {
public:
    // The process id in the name keeps test processes running side by side apart. Within one
    // process two live objects would share the directory, so each test holds just one.
    explicit BrokenLevelData(bool damaged) : dir_(fs::temp_directory_path() / ("mt-level-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "levels");
        const fs::path shipped = MT_TEST_ASSETS;
        // Links keep the setup cheap. Their targets start with the MT_TEST_ASSETS path, which must
        // be absolute: a relative target would be resolved from the link's own directory.
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), dir_ / e.path().filename());
        // The levels directory is real and its files are linked one by one, since a link to the
        // whole directory could not leave one file out.
        for (const auto& e : fs::directory_iterator(shipped / "levels"))
            if (e.path().filename() != "Level020.dat") fs::create_symlink(e.path(), dir_ / "levels" / e.path().filename());
        if (damaged) {
            // Another level's file, cut off halfway.
            std::ifstream in(shipped / "levels/Level019.dat", std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Integer division rounds down: a file of 1001 bytes leaves the first 500.
            std::ofstream(dir_ / "levels/Level020.dat", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        }
    }
    // remove_all deletes the links themselves and does not follow them, so the shipped files stay.
    ~BrokenLevelData() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

class BrokenLevel : public ::testing::TestWithParam<bool> {};

TEST_P(BrokenLevel, SaysTheLevelCouldNotBeLoadedAndLeadsBackToTheMap) {
    // Declared before the world, so it is destroyed after it and the directory outlasts the
    // engine, also when an ASSERT returns early.
    BrokenLevelData data(GetParam());
    CoreWorld world;
    Screen::SetSize(1920, 1080);
    InputFeed::SetScreenSize({1920, 1080});
    Files::SetPackagedDataPath(data.path());
    auto analytics = std::make_shared<CaptureAnalytics>();
    world.engine().SetService<IAnalytics>(analytics);
    RegisterGameScenes();
    DirectStart::Current().level = kLevel;
    SceneManager::LoadScene(Constants::SCENE_LEVEL);
    GameObject* panel = nullptr;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            panel = GameObject::Find("LevelCanvas/PreloadScreen/LoadFailed");
            return panel && panel->activeInHierarchy();
        },
        300));
    // The log says why.
    int reasons = 0;
    // rfind with position 0 tests the prefix: a line starting with "Internet" gives 0 and adds
    // nothing, any other gives a nonzero result and adds 1.
    for (const std::string& line : world.log().texts(LogLevel::Error)) reasons += line.rfind("Internet", 0) != 0;
    EXPECT_EQ(reasons, 1);
    // The exact wording is checked for the missing file alone; a damaged one need only log a
    // single reason.
    if (!GetParam()) {
        EXPECT_TRUE(world.log().Contains(LogLevel::Error, "No level file found!"));
    }
    EXPECT_EQ(GameObject::Find("LevelCanvas/PreloadScreen/LoadFailed/LoadFailedText")->GetComponent<ui::Text>()->text,
              GameManager::Text(Messages::LEVEL_NOT_LOADED));
    EXPECT_TRUE(GameObject::Find("LevelCanvas/PreloadScreen")->activeInHierarchy());

    // Long after the tour and the start of play would have been: no fall, no lost level.
    world.StepSeconds(20.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), Constants::SCENE_LEVEL);
    EXPECT_EQ(GameManager::Instance()->gameResult, Constants::RESULT_UNKNOWN);
    EXPECT_EQ(analytics->Count(Constants::ANALYTIC_EVENT_LEVEL_START), 0);
    EXPECT_EQ(analytics->Count(Constants::ANALYTIC_EVENT_LEVEL_FAILED), 0);

    // The map button, tapped: back to the map.
    GameObject* button = GameObject::Find("LevelCanvas/PreloadScreen/LoadFailed/BackToMap");
    ASSERT_NE(button, nullptr);
    const glm::vec2 at = button->GetComponent<ui::RectTransform>()->screenRect().center();
    InputFeed::PointerDown(0, at);
    // A step between down and up lets the engine see the press before the release.
    world.Step();
    InputFeed::PointerUp(0, at);
    EXPECT_TRUE(world.StepUntil([] { return SceneManager::activeSceneName() == Constants::SCENE_MAP; }, 300));
}

// By keys alone: the pause key finds nothing to pause, and back leads to the map.
TEST(BrokenLevelKeys, ThePauseKeyDoesNothingAndBackLeadsToTheMap) {
    BrokenLevelData data(false);
    CoreWorld world;
    Screen::SetSize(1920, 1080);
    InputFeed::SetScreenSize({1920, 1080});
    Files::SetPackagedDataPath(data.path());
    world.engine().SetService<IAnalytics>(std::make_shared<CaptureAnalytics>());
    RegisterGameScenes();
    DirectStart::Current().level = kLevel;
    SceneManager::LoadScene(Constants::SCENE_LEVEL);
    ASSERT_TRUE(world.StepUntil(
        [] {
            GameObject* panel = GameObject::Find("LevelCanvas/PreloadScreen/LoadFailed");
            return panel && panel->activeInHierarchy();
        },
        300));
    kit::PlayerInput input(world);
    input.Key(Key::P);
    world.Step(30);
    // The pointer itself is tested, so the check passes only when Find returns null.
    EXPECT_FALSE(GameObject::Find("PauseCanvas/PauseMenu")) << "no pause menu over the message";
    input.Key(Key::Back);
    EXPECT_TRUE(world.StepUntil([] { return SceneManager::activeSceneName() == Constants::SCENE_MAP; }, 300));
}

// The parameter is the damaged flag, and the lambda turns it into the readable test name suffix.
INSTANTIATE_TEST_SUITE_P(MissingOrDamaged, BrokenLevel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Damaged" : "Missing"; });

}  // namespace
}  // namespace mt::test
