// Every shipped level, built in the real level scene and written back with the in-game binary
// export, gives the records of its shipped file again: the level maps only use pieces the way
// the export captures them (scale per kind, angles as the engine reads them back).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "LevelTool.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "level/BinaryLevelFile.h"
#include "level/LevelExport.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"

namespace mt::test {
namespace {

using nlohmann::json;

json Dump(const std::string& path) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLevelTool({"dump", path}, out, err), 0) << err.str();
    return json::parse(out.str());
}

bool IsAngle(const std::string& key) { return key == "rotX" || key == "rotY" || key == "rotZ"; }

// Differences between two dumps, up to float rounding (angles modulo a full turn), as
// "path: shipped vs exported" lines.
void Compare(const json& shipped, const json& exported, const std::string& path, const std::string& key,
             std::vector<std::string>& out) {
    if (out.size() > 8) return;
    if (shipped.is_number() && exported.is_number()) {
        const double a = shipped.get<double>(), b = exported.get<double>();
        double d = std::abs(a - b);
        if (IsAngle(key)) d = std::min(d, 360.0 - std::fmod(d, 360.0));
        if (d > (IsAngle(key) ? 0.02 : 1e-3 + 1e-5 * std::abs(a)))
            out.push_back(path + ": " + shipped.dump() + " vs " + exported.dump());
        return;
    }
    if (shipped.type() != exported.type()) {
        out.push_back(path + ": " + shipped.dump().substr(0, 60) + " vs " + exported.dump().substr(0, 60));
        return;
    }
    if (shipped.is_array()) {
        if (shipped.size() != exported.size()) {
            out.push_back(path + ": " + std::to_string(shipped.size()) + " vs " + std::to_string(exported.size()) +
                          " entries");
            return;
        }
        for (std::size_t i = 0; i < shipped.size(); ++i)
            Compare(shipped[i], exported[i], path + "[" + std::to_string(i) + "]", key, out);
        return;
    }
    if (shipped.is_object()) {
        for (auto it = shipped.begin(); it != shipped.end(); ++it) {
            if (!exported.contains(it.key())) {
                out.push_back(path + "." + it.key() + ": missing from the export");
                continue;
            }
            Compare(it.value(), exported[it.key()], path + "." + it.key(), it.key(), out);
        }
        return;
    }
    if (shipped != exported) out.push_back(path + ": " + shipped.dump() + " vs " + exported.dump());
}

class ShippedLevel : public CoreWorld {
public:
    explicit ShippedLevel(int level) {
        Screen::SetSize(1280, 720);
        InputFeed::SetScreenSize({1280, 720});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        RegisterGameScenes();
        DirectStart::Current().level = level;
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        Step(2);
        if (GameObject* gc = GameObject::FindWithTag("GameController")) ready = gc->GetComponent<LevelReady>();
    }
    LevelReady* ready = nullptr;
};

TEST(ShippedLevels, TheInGameExportOfEveryBuiltLevelGivesBackItsShippedFile) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("shipped-levels-" + std::to_string(::getpid()));
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<std::string> differences;
        {
            ShippedLevel game(level);
            ASSERT_NE(game.ready, nullptr);
            // Exported at once, the way an author would from the built scene, before anything walks.
            ASSERT_TRUE(game.StepUntil([&] { return game.ready->built(); }, 600));
            LevelExport exp;
            exp.dataPath = out.string();
            ASSERT_TRUE(exp.SaveLevelBinary(level)) << exp.error;
        }
        const std::string shipped = std::string(MT_TEST_ASSETS) + "/levels/" + BinaryLevelFileName(level);
        const std::string exported = (out / "Resources/Levels" / BinaryLevelFileName(level)).string();
        Compare(Dump(shipped), Dump(exported), "", "", differences);
        for (const std::string& d : differences) ADD_FAILURE() << d;
    }
    std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace mt::test
