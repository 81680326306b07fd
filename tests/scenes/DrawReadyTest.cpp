// What a level draws is made ready while a loading screen is up: played from the menu through the
// map into a level with the real GL renderer, through taps and the on-screen stick, no shader
// variant is built in a frame the player sees without a loading screen (eating, a bur's prick, a
// splash, the map view lifting the fog, the scene switches on the way), and once play began no
// texture is first sent to the GPU in the frame that draws it (the pause menu's, the map view's and
// the victory screen's pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "kit/DrawingTest.h"
#include "kit/PathDriver.h"
#include "kit/PlayerInput.h"
#include "outcome/ScoreManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "player/FoodPickup.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"

namespace mt::test {
namespace {

class GameWorld : public CoreWorld {
public:
    explicit GameWorld(glm::ivec2 screen) {
        Screen::SetSize(screen.x, screen.y);
        InputFeed::SetScreenSize(screen);
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        RegisterGameScenes();
    }
};

// Books each frame in which lit variants were built, with the scene and whether a loading
// screen (the menu's or the map's loading panel, the level's preload screen) was up, and each
// frame in which textures got their first GPU copy: as they were drawn (nothing prepared them),
// or at all in a scene's first frame (a switch that left the new scene's pictures to it).
class VariantWatch : public EngineModule {
public:
    static constexpr int kOrder = 2000;
    struct Build {
        std::uint64_t frame;
        int variants;
        std::string scene;
        bool loadingShown;
    };
    const GLRenderer* renderer = nullptr;
    std::vector<Build> builds;
    std::vector<Build> textures;   // `variants` holds the textures made

    void EndFrame() override {
        if (!renderer) return;
        const int now = renderer->variantsBuilt();
        const std::string scene = SceneManager::activeSceneName();
        if (now != last_) builds.push_back({Time::frameCount(), now - last_, scene, LoadingShown()});
        last_ = now;
        const int inDraw = renderer->texturesMadeInDraw() - lastInDraw_, made = renderer->texturesMade() - lastMade_;
        if (inDraw > 0 || (made > 0 && scene != lastScene_))
            textures.push_back({Time::frameCount(), inDraw > 0 ? inDraw : made, scene, LoadingShown()});
        lastInDraw_ += inDraw;
        lastMade_ += made;
        if (scene != lastScene_) firstFrames_[scene] = Time::frameCount();
        lastScene_ = scene;
    }
    // The last frame in which `scene` became the active one; 0 if it never was.
    std::uint64_t firstFrameOf(const std::string& scene) const {
        auto it = firstFrames_.find(scene);
        return it == firstFrames_.end() ? 0 : it->second;
    }
    static bool LoadingShown() {
        for (const char* name : {"PreloadPanel", "PreloadScreen"})
            if (GameObject::Find(name)) return true;
        return false;
    }
    std::vector<Build> Unshielded() const {
        std::vector<Build> out;
        for (const Build& b : builds)
            if (!b.loadingShown) out.push_back(b);
        return out;
    }

private:
    int last_ = 0;
    int lastInDraw_ = 0, lastMade_ = 0;
    std::string lastScene_;
    std::map<std::string, std::uint64_t> firstFrames_;
};

std::string Describe(const std::vector<VariantWatch::Build>& builds) {
    std::string s;
    for (const auto& b : builds)
        s += "frame " + std::to_string(b.frame) + " in " + b.scene + ": " + std::to_string(b.variants) + " built; ";
    return s;
}

struct Trip {
    int level;
    bool bur;       // rolls into a bur until it pricks
    bool river;     // rolls into the river for a splash
    bool mapView;   // opens the map view and closes it
    bool win;       // then rolls into the exit and waits for the victory screen
};

class DrawReady : public kit::DrawingTest<GameWorld>, public ::testing::WithParamInterface<Trip> {
protected:
    DrawReady() : DrawingTest({480, 270}) {}

    void SetUp() override {
        DrawingTest::SetUp();
        if (!Drawing()) return;
        watch = &world->engine().Module<VariantWatch>();
        watch->renderer = renderer;
        input = std::make_unique<kit::PlayerInput>(*world);
    }

    GameWorld& game() { return *world; }
    std::string Scene() const { return SceneManager::activeSceneName(); }

    void StickTowards(Joystick& stick, glm::vec3 to) {
        const glm::vec2 d = kit::GroundDirection(player->transform().position(), to);
        const glm::vec2 rest(stick.m_StartPos);
        if (!pressing_) {
            InputFeed::PointerDown(0, rest);
            game().Step();
            pressing_ = true;
        }
        InputFeed::PointerMove(0, rest + d * float(stick.MovementRange));
        game().StepPhysics(1);
    }
    void ReleaseStick(Joystick& stick) {
        if (!pressing_) return;
        InputFeed::PointerUp(0, glm::vec2(stick.m_StartPos));
        game().Step();
        pressing_ = false;
    }
    bool DriveTo(Joystick& stick, const std::function<glm::vec3()>& target, const std::function<bool()>& done,
                 int maxSteps) {
        // Planned again as the target moves (a walking bear).
        for (int left = maxSteps; left > 0 && !done(); left -= 50)
            kit::FollowPath(game().engine().Module<NavigationWorld>(), player->transform(), target(), done, 50,
                            [&](glm::vec3 next) { StickTowards(stick, next); });
        ReleaseStick(stick);
        return done();
    }

    VariantWatch* watch = nullptr;
    GameObject* player = nullptr;
    std::unique_ptr<kit::PlayerInput> input;

private:
    bool pressing_ = false;
};

TEST_P(DrawReady, NoShaderOrPictureIsMadeWhileThePlayerSeesTheGameWithoutALoadingScreen) {
    if (!Drawing()) return;
    const Trip trip = GetParam();
    SceneManager::LoadScene(Constants::SCENE_MAIN);
    game().Step(3);
    ASSERT_EQ(Scene(), "MainMenu");
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // A player who has come this far and chose the stick.
    gm->maxUnlockedLevel = trip.level;
    gm->currLevel = trip.level;
    gm->inputType = Constants::INPUT_TYPE_JOYSTICK;

    // The game's first picture has nothing before it to hold up.
    watch->builds.clear();

    input->Press("MenuCanvas/ConsentPanel/AgreeButton");
    ASSERT_TRUE(game().StepUntil([] { return !GameObject::Find("MenuCanvas/ConsentPanel"); }, 60));
    input->Press("MenuCanvas/MapButton");
    ASSERT_TRUE(game().StepUntil([&] { return Scene() == "Map"; }, 1200));
    game().Step(2);
    input->Press("MapCanvas/PlayButton");
    ASSERT_TRUE(game().StepUntil([&] { return Scene() == "Level"; }, 1200));
    auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(game().StepUntil([&] { return ready->built() && !GameObject::Find("PreloadScreen"); }, 1200))
        << "the level never came out from behind its preload screen";
    EXPECT_FALSE(renderer->Preparing()) << "play began with shaders or GPU copies still to make";

    player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* pc = player->GetComponent<PlayerController>();
    input->Tap({Screen::width() * 0.5f, Screen::height() * 0.6f});   // the first tap on the close-up
    ASSERT_TRUE(game().StepUntil([&] { return !pc->paused; }, 1200)) << "play never started";
    Joystick* stick = GameObject::Find("LevelCanvas/Joystick")->GetComponentInChildren<Joystick>();
    ASSERT_NE(stick, nullptr);
    const std::size_t buildsBeforePlay = watch->builds.size();
    const std::size_t texturesBeforePlay = watch->textures.size();

    // The pause menu, opened and left by its buttons.
    input->TapOn("LevelCanvas/PauseButton");
    ASSERT_TRUE(game().StepUntil([] { return Time::timeScale() == 0.0f; }, 200)) << "the pause menu never opened";
    game().Step(5);
    input->TapOn("PauseCanvas/PauseMenu/ContinueButton");
    ASSERT_TRUE(game().StepUntil([] { return Time::timeScale() > 0.0f; }, 200)) << "the pause menu never closed";
    game().Step(5);

    // The nearest food, eaten.
    std::vector<FoodPickup*> foods = GameObject::Find("Environment/Foods")->GetComponentsInChildren<FoodPickup>();
    ASSERT_FALSE(foods.empty());
    const glm::vec3 start = player->transform().position();
    FoodPickup* food = *std::min_element(foods.begin(), foods.end(), [&](FoodPickup* a, FoodPickup* b) {
        return glm::length(a->transform().position() - start) < glm::length(b->transform().position() - start);
    });
    const glm::vec3 foodAt = food->transform().position();
    ScoreManager* score = GameObject::Find("LevelCanvas/UI_Panel/Score")->GetComponent<ScoreManager>();
    ASSERT_TRUE(DriveTo(*stick, [&] { return foodAt; }, [&] { return score->score > 0; }, 3000)) << "never ate";
    game().StepSeconds(1.0f);   // the pickup's effect plays out

    auto* health = player->GetComponent<PlayerHealth>();
    if (trip.bur) {
        // The nearest bur, rolled into until it pricks (it stands still, unlike a bear).
        std::vector<Collider*> burs = GameObject::Find(Constants::OBJ_PATH_BURS)->GetComponentsInChildren<Collider>();
        ASSERT_FALSE(burs.empty());
        const glm::vec3 here = player->transform().position();
        const glm::vec3 burAt = (*std::min_element(burs.begin(), burs.end(), [&](Collider* a, Collider* b) {
                                    return glm::length(a->transform().position() - here) <
                                           glm::length(b->transform().position() - here);
                                })
                                )->transform().position();
        const float before = health->currentHealth;
        ASSERT_TRUE(DriveTo(*stick, [&] { return burAt; }, [&] { return health->currentHealth < before; }, 3000))
            << "the bur never pricked";
        game().StepSeconds(1.0f);
    }
    if (trip.river) {
        GameObject* river = GameObject::Find(Constants::OBJ_PATH_RIVERS);
        ASSERT_NE(river, nullptr);
        ASSERT_GT(river->transform().childCount(), 0u);
        // Straight at it: a splash, and the character sinks.
        const glm::vec3 water = river->transform().GetChild(0).position();
        for (int i = 0; i < 600 && !pc->swimmingInRiver; ++i) StickTowards(*stick, water);
        ReleaseStick(*stick);
        ASSERT_TRUE(pc->swimmingInRiver) << "never rolled into the river";
        game().StepSeconds(2.0f);
    }

    // The map view lifts the fog: every variant without it must be there already.
    if (trip.mapView) {
        pc->GiveMap();   // as the map magic place grants it
        game().Step();
        input->TapOn("LevelCanvas/MapButton");
        ASSERT_TRUE(game().StepUntil([] { return Time::timeScale() == 0.0f; }, 200)) << "the map view never opened";
        game().Step(5);
        input->TapOn("PauseCanvas/MapUI/MapClose");
        ASSERT_TRUE(game().StepUntil([] { return Time::timeScale() > 0.0f; }, 200)) << "the map view never closed";
        game().Step(5);
    }

    if (trip.win) {
        GameObject* exit = GameObject::Find("Environment/Exit/exit");
        ASSERT_NE(exit, nullptr);
        const glm::vec3 exitAt = exit->transform().position();
        ASSERT_TRUE(DriveTo(*stick, [&] { return exitAt; }, [&] { return gm->gameResult == Constants::RESULT_VICTORY; }, 6000))
            << "never reached the exit";
        ASSERT_TRUE(game().StepUntil([&] { return Scene() == "GameOver"; }, 600)) << "no victory screen";
        game().Step(30);
    }

    // The jump into the game-over screen loads at once, so its first frame makes its pictures; any
    // other first frame, or any draw after it, must find them made.
    std::vector<VariantWatch::Build> unprepared;
    for (auto t = watch->textures.begin() + std::ptrdiff_t(texturesBeforePlay); t != watch->textures.end(); ++t)
        if (!(t->scene == "GameOver" && t->frame == watch->firstFrameOf("GameOver"))) unprepared.push_back(*t);
    EXPECT_TRUE(unprepared.empty()) << "textures first sent as they were drawn or in a scene's first frame: "
                                    << Describe(unprepared);
    EXPECT_EQ(watch->builds.size(), buildsBeforePlay)
        << "built during play: "
        << Describe(std::vector<VariantWatch::Build>(watch->builds.begin() + std::ptrdiff_t(buildsBeforePlay),
                                                     watch->builds.end()));
    EXPECT_TRUE(watch->Unshielded().empty()) << "built with no loading screen up: " << Describe(watch->Unshielded());
}

INSTANTIATE_TEST_SUITE_P(Levels, DrawReady,
                         ::testing::Values(Trip{9, false, false, true, false}, Trip{23, true, true, false, false},
                                           Trip{2, false, false, false, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace mt::test
