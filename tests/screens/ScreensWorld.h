#pragma once
#include <regex>
#include <string>

#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Text.h"

namespace mt::test {

// The game manager from the main menu, then the screen under test. The scenes a screen moves
// on to are registered empty, so a test can see which one it loaded.
class ScreensWorld : public CoreWorld {
public:
    ScreensWorld() {
        GM = &OpenMenu();
        for (const char* name : {"Level", "Map", "Comics", "MainMenu"})
            SceneManager::Register(name, SlowScene);
    }
    // The next scenes take a few frames to build, so a test sees their loads in progress.
    static void SlowScene(SceneBuild& b) {
        b.scene().CreateObject("Marker");
        for (int i = 0; i < 5; ++i) b.Then([](Scene&) {});
    }
    // Steps until the named scene is the current one.
    bool ReachScene(const std::string& name, int maxFrames = 600) {
        return StepUntil([&] { return SceneManager::activeSceneName() == name; }, maxFrames);
    }
    GameManager* GM = nullptr;
};

inline ui::Text& Caption(Scene& scene, const char* name, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name);
    if (parent) o.transform().SetParent(&parent->transform());
    return o.AddComponent<ui::Text>();
}

inline bool IsPercent(const std::string& text) { return std::regex_match(text, std::regex("[0-9]+ %")); }

}  // namespace mt::test
