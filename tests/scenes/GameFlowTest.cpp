// The game played headless from its first scene, as a player would: menu, map, the first
// level's comic, the level itself steered with the on-screen stick, and the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/CaptureAnalytics.h"
#include "kit/PlayerInput.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "kit/PathDriver.h"
#include "level/LevelController.h"
#include "outcome/ScoreManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Texture.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCommon.h"
#include "player/FoodPickup.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"

namespace mt::test {
namespace {

// "1280x720": the name of a case of a table of screen sizes.
std::string ScreenSizeName(const ::testing::TestParamInfo<glm::ivec2>& p) {
    return std::to_string(p.param.x) + "x" + std::to_string(p.param.y);
}

class GameFlow : public CoreWorld {
public:
    GameFlow() {
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        analytics = std::make_shared<CaptureAnalytics>();
        engine().SetService<IAnalytics>(analytics);
        RegisterGameScenes();
    }

    std::string Scene() const { return SceneManager::activeSceneName(); }
    bool StepUntilScene(const std::string& name, int maxFrames = 1200) {
        return StepUntil([&] { return Scene() == name; }, maxFrames);
    }
    GameObject& Object(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // A tap on a button or toggle as the player makes it, through the input module and the UI's
    // hit testing: it throws when the widget is hidden, off the screen or covered.
    void Press(const std::string& path) { input.Press(path); }

    // Holds the stick towards world point `to` (screen right is world x, screen up world z)
    // for one physics step. The stick is pressed once and dragged from then on.
    void StickTowards(Joystick& stick, glm::vec3 to) {
        const glm::vec2 d = kit::GroundDirection(player->transform().position(), to);
        const glm::vec2 rest(stick.m_StartPos);
        if (!pressing_) {
            InputFeed::PointerDown(0, rest);
            Step();
            pressing_ = true;
        }
        InputFeed::PointerMove(0, rest + d * float(stick.MovementRange));
        StepPhysics(1);
    }
    void ReleaseStick(Joystick& stick) {
        if (!pressing_) return;
        InputFeed::PointerUp(0, glm::vec2(stick.m_StartPos));
        Step();
        pressing_ = false;
    }
    // Drives along the navmesh path to `target` until `done`; the bot plans, the stick steers.
    bool DriveTo(Joystick& stick, glm::vec3 target, const std::function<bool()>& done, int maxSteps) {
        const bool reached = kit::FollowPath(engine().Module<NavigationWorld>(), player->transform(), target, done,
                                             maxSteps, [&](glm::vec3 next) { StickTowards(stick, next); });
        ReleaseStick(stick);
        return reached;
    }

    std::shared_ptr<CaptureAnalytics> analytics;
    GameObject* player = nullptr;
    kit::PlayerInput input{*this};

private:
    bool pressing_ = false;
};

std::vector<FoodPickup*> Foods() {
    std::vector<FoodPickup*> out;
    if (GameObject* foods = GameObject::Find("Environment/Foods"))
        for (FoodPickup* f : foods->GetComponentsInChildren<FoodPickup>())
            if (!f->gameObject().destroyed()) out.push_back(f);
    return out;
}

TEST(GameFlowTest, FromTheMenuThroughTheFirstLevelToTheGameOverScreen) {
    GameFlow game;
    SceneManager::LoadScene(Constants::SCENE_MAIN);
    game.Step(3);
    ASSERT_EQ(game.Scene(), "MainMenu");
    EXPECT_EQ(game.CountLive<GameManager>(), 1);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->mixer, nullptr);
    EXPECT_EQ(gm->currLevel, 1);

    // A first start: the privacy question covers the menu until it is answered.
    game.Press("MenuCanvas/ConsentPanel/AgreeButton");
    ASSERT_TRUE(game.StepUntil([] { return !GameObject::Find("MenuCanvas/ConsentPanel"); }, 60));

    // The map, then play: level 1 opens with the comic, which loads the level when it ends.
    game.Press("MenuCanvas/MapButton");
    ASSERT_TRUE(game.StepUntilScene("Map"));
    EXPECT_EQ(game.CountLive<GameManager>(), 1);
    game.Step(2);
    game.Press("MapCanvas/PlayButton");
    ASSERT_TRUE(game.StepUntilScene("Comics"));
    EXPECT_EQ(gm->currLevel, 1);
    ASSERT_TRUE(game.StepUntilScene("Level", 60 * 60)) << "the comic never handed over to the level";
    EXPECT_EQ(game.CountLive<GameManager>(), 1);
    auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return ready->built(); }, 600)) << "the level never finished building";

    // Built from Level001.dat: the foods' points are the level's total, and the start was reported.
    int total = 0;
    for (FoodPickup* f : Foods()) total += f->scorePoints;
    ASSERT_GT(total, 0);
    EXPECT_EQ(gm->getTotalLevelScore(), total);
    ASSERT_EQ(game.analytics->Count(Constants::ANALYTIC_EVENT_LEVEL_START), 1);
    EXPECT_TRUE(game.log().Contains(LogLevel::Info, "TOTAL score = " + std::to_string(total)));
    ASSERT_NE(game.engine().Module<NavigationWorld>().navMesh(), nullptr);

    // Level 1 asks for the control first: the stick, then OK starts the tour and then play.
    game.player = GameObject::FindWithTag("Player");
    ASSERT_NE(game.player, nullptr);
    auto* pc = game.player->GetComponent<PlayerController>();
    ASSERT_TRUE(game.Object("LevelCanvas/InitControls/InitControlsPanel").activeInHierarchy());
    game.Press("LevelCanvas/InitControls/InitControlsPanel/Toggles/Joystick");
    EXPECT_EQ(gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
    game.Press("LevelCanvas/InitControls/InitControlsPanel/OKButton");
    ASSERT_TRUE(game.StepUntil([&] { return !pc->paused; }, 1200)) << "play never started after the tour";
    Joystick* stick = game.Object("LevelCanvas/Joystick").GetComponentInChildren<Joystick>();
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->gameObject().activeInHierarchy());

    // Roll to the nearest food and eat it.
    std::vector<FoodPickup*> foods = Foods();
    const glm::vec3 start = game.player->transform().position();
    auto nearest = *std::min_element(foods.begin(), foods.end(), [&](FoodPickup* a, FoodPickup* b) {
        return glm::length(a->transform().position() - start) < glm::length(b->transform().position() - start);
    });
    const glm::vec3 foodAt = nearest->transform().position();
    ScoreManager* score = GameObject::Find("LevelCanvas/UI_Panel/Score")->GetComponent<ScoreManager>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->score, 0);
    ASSERT_TRUE(game.DriveTo(*stick, foodAt, [&] { return score->score > 0; }, 3000))
        << "never ate the food at " << foodAt.x << ", " << foodAt.z;
    EXPECT_GT(score->score, 0);

    // Then on to the exit, which opens the game-over screen.
    GameObject* exit = GameObject::Find("Environment/Exit/exit");
    ASSERT_NE(exit, nullptr);
    const glm::vec3 exitAt = exit->transform().position();
    ASSERT_TRUE(game.DriveTo(*stick, exitAt, [&] { return gm->gameResult == Constants::RESULT_VICTORY; }, 6000))
        << "never reached the exit at " << exitAt.x << ", " << exitAt.z;
    ASSERT_TRUE(game.StepUntilScene("GameOver", 600));
    EXPECT_EQ(game.CountLive<GameManager>(), 1);
}

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

// However wide the phone, the map opens with its picture filling the view: nothing of the
// background shows at the left, and the first level is in sight.
class MapOpening : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(MapOpening, ThePictureFillsTheViewFromItsLeftEdge) {
    GameFlow game;
    const glm::ivec2 size = GetParam();
    Screen::SetSize(size.x, size.y);
    InputFeed::SetScreenSize(size);
    SceneManager::LoadScene(Constants::SCENE_MAP);
    ASSERT_TRUE(game.StepUntilScene("Map"));
    game.Step(3);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const float left = cam->transform().position().x - cam->orthographicSize * cam->aspect();
    EXPECT_GE(left, 0.0f) << "the view's left edge at x = " << left << ", outside the picture (which starts at 0)";
    EXPECT_LT(left, 0.1f) << "the map opens at x = " << left << ", not at its start";
}

INSTANTIATE_TEST_SUITE_P(Screens, MapOpening,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768),
                                           glm::ivec2(1920, 1080)),
                         ScreenSizeName);

}  // namespace
}  // namespace mt::test

namespace mt::test {
namespace {

// Every button, toggle and caption the player sees stands wholly on the screen, whatever its
// shape: the 16:9 layout must not push the corner buttons off a 20:9 phone or a 4:3 tablet.
class ScreenFit : public ::testing::TestWithParam<glm::ivec2> {
public:
    // What is shown of every canvas: widgets and texts, with the screen rectangle they cover.
    static std::vector<std::string> OffScreen() {
        std::vector<std::string> out;
        const ui::Rect screen{{0.0f, 0.0f}, {float(Screen::width()), float(Screen::height())}};
        auto check = [&](const GameObject& o) {
            if (!o.activeInHierarchy()) return;
            const ui::Rect r = ui::FrameOf(o).screenRect();
            const float slack = 1.0f;
            if (r.min.x < screen.min.x - slack || r.min.y < screen.min.y - slack || r.max.x > screen.max.x + slack ||
                r.max.y > screen.max.y + slack)
                out.push_back(o.name() + " at " + std::to_string(int(r.min.x)) + ".." + std::to_string(int(r.max.x)) +
                              " x " + std::to_string(int(r.min.y)) + ".." + std::to_string(int(r.max.y)));
        };
        for (Transform* root : SceneManager::activeScene()->roots()) {
            if (!root->gameObject().GetComponent<ui::Canvas>()) continue;
            for (ui::Selectable* s : root->gameObject().GetComponentsInChildren<ui::Selectable>()) check(s->gameObject());
            for (ui::Text* t : root->gameObject().GetComponentsInChildren<ui::Text>())
                if (!t->text.empty()) check(t->gameObject());
        }
        return out;
    }
};

TEST_P(ScreenFit, EveryShownWidgetAndTextStandsOnTheScreen) {
    GameFlow game;
    const glm::ivec2 size = GetParam();
    Screen::SetSize(size.x, size.y);
    InputFeed::SetScreenSize(size);
    game.store->SetInt("consent", Constants::CONSENT_AGREE);
    struct Shot {
        const char* name;
        std::function<void()> reach;
    } shots[] = {
        {"main menu",
         [&] {
             SceneManager::LoadScene(Constants::SCENE_MAIN);
             ASSERT_TRUE(game.StepUntilScene("MainMenu"));
             game.Step(3);
         }},
        {"settings", [&] { game.Press("MenuCanvas/ConfigButton"); game.StepSeconds(1.0f); }},
        {"map",
         [&] {
             SceneManager::LoadScene(Constants::SCENE_MAP);
             ASSERT_TRUE(game.StepUntilScene("Map"));
             game.Step(3);
         }},
        {"level in play",
         [&] {
             DirectStart::Current().level = 9;
             SceneManager::LoadScene(Constants::SCENE_LEVEL);
             ASSERT_TRUE(game.StepUntilScene("Level"));
             auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
             ASSERT_TRUE(game.StepUntil([&] { return ready->built(); }, 600));
             game.input.Key(Key::Enter);
             game.StepSeconds(2.0f);
             GameObject::FindWithTag("Player")->GetComponent<PlayerController>()->GiveMap();   // its button too
             game.Step(2);
         }},
        {"pause menu", [&] { game.Press("LevelCanvas/PauseButton"); game.Step(60); }},   // game time stands
        {"map view",
         [&] {
             game.input.Key(Key::Back);   // out of the pause menu
             game.Step(30);
             game.input.Key(Key::M);
             game.Step(60);
             ASSERT_TRUE(GameObject::Find("PauseCanvas/MapUI/MapClose"));
         }},
        {"photo",
         [&] {
             game.input.Key(Key::Back);   // out of the map view
             game.Step(60);
             game.input.Key(Key::C);
             ASSERT_TRUE(game.StepUntil([] { return GameObject::Find("PauseCanvas/PhotoPanel") != nullptr; }, 600));
             game.Step(2);
         }},
        {"level lost",
         [&] {
             GameManager::Instance()->gameResult = Constants::RESULT_FAIL;
             Time::SetTimeScale(1.0f);
             SceneManager::LoadScene(Constants::SCENE_OVER);
             ASSERT_TRUE(game.StepUntilScene("GameOver"));
             game.StepSeconds(1.0f);
         }},
        {"level won",
         [&] {
             GameManager* gm = GameManager::Instance();
             gm->setTotalLevelScore(90);
             gm->setLevelScore(90);
             gm->gameResult = Constants::RESULT_VICTORY;
             SceneManager::LoadScene(Constants::SCENE_OVER);
             ASSERT_TRUE(game.StepUntilScene("GameOver"));
             game.StepSeconds(4.0f);
             ASSERT_TRUE(GameObject::Find("GameOverCanvas/VictoryScreen/NextButton"));
         }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        s.reach();
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(OffScreen(), std::vector<std::string>{});
    }
}

// What a key or the gamepad does in place of a button sounds as that button's press does: the
// click, from the menu's back key to the level's pause keys; a key that does nothing is silent. (A key that leaves the screen, such
// as back on the map or the defeat screen, or Enter on the map, switches scenes within its frame
// here: its click is cut off there, as the button's own is.)
TEST(KeyActionSound, AKeyThatDoesWhatAButtonDoesClicksAsTheButton) {
    GameFlow game;
    game.store->SetInt("consent", Constants::CONSENT_AGREE);
    auto loadLevel = [&] {
        DirectStart::Current().level = 9;
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        ASSERT_TRUE(game.StepUntilScene("Level"));
        auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
        ASSERT_TRUE(game.StepUntil([&] { return ready->built(); }, 600));
        game.Step(3);
    };
    auto play = [&] {
        game.input.Key(Key::Enter);
        game.StepSeconds(2.0f);
    };
    struct Step {
        const char* name;
        std::function<void()> reach;   // to the screen, silent (scene loads, waits)
        Key key;                       // the key the player presses, or
        PadButton pad;                 // the gamepad's button
        bool clicks;
    } steps[] = {
        {"menu: back opens the quit question",
         [&] {
             SceneManager::LoadScene(Constants::SCENE_MAIN);
             ASSERT_TRUE(game.StepUntilScene("MainMenu"));
             game.Step(3);
         },
         Key::Back, PadButton::Count, true},
        {"menu: B closes it", [&] { game.Step(30); }, Key::Count, PadButton::B, true},
        {"level: P on the opening close-up does nothing", loadLevel, Key::P, PadButton::Count, false},
        {"level: P pauses", play, Key::P, PadButton::Count, true},
        {"level: back continues", [&] { game.Step(30); }, Key::Back, PadButton::Count, true},
        {"level: Start pauses", [&] { game.Step(30); }, Key::Count, PadButton::Start, true},
        {"level: B continues", [&] { game.Step(30); }, Key::Count, PadButton::B, true},
        {"level: back closes the map view",
         [&] {
             game.Step(30);
             GameObject::FindWithTag("Player")->GetComponent<PlayerController>()->GiveMap();
             game.Step(2);
             game.input.Key(Key::M);
             game.Step(60);
             ASSERT_TRUE(GameObject::Find("PauseCanvas/MapUI/MapClose"));
         },
         Key::Back, PadButton::Count, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.reach();
        if (::testing::Test::HasFatalFailure()) return;
        const Scene* screen = SceneManager::activeScene();
        auto click = [screen]() -> AudioSource* {   // the screen's own, not one a load builds
            if (SceneManager::activeScene() != screen) return nullptr;
            for (Transform* root : screen->roots())
                if (root->gameObject().name() == "ButtonSound") return root->gameObject().GetComponent<AudioSource>();
            return nullptr;
        };
        ASSERT_NE(click(), nullptr);
        click()->Stop();
        // Checked in the frame of the press: a key that leaves the screen switches scenes soon after.
        s.key != Key::Count ? InputFeed::KeyDown(s.key) : InputFeed::PadButtonDown(s.pad);
        game.Step();
        AudioSource* played = click();
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->isPlaying(), s.clicks);
        if (s.clicks) {
            EXPECT_EQ(played->clip ? played->clip->name() : "", "button_click");
        }
        s.key != Key::Count ? InputFeed::KeyUp(s.key) : InputFeed::PadButtonUp(s.pad);
        game.Step();
    }
}

// The main menu's picture covers the screen at its own shape on any screen: a 4:3 tablet or a
// 20:9 phone sees it cropped, not squeezed.
class MenuBackdrop : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(MenuBackdrop, ThePictureCoversTheScreenWithoutStretching) {
    GameFlow game;
    const glm::ivec2 size = GetParam();
    Screen::SetSize(size.x, size.y);
    InputFeed::SetScreenSize(size);
    game.store->SetInt("consent", Constants::CONSENT_AGREE);
    SceneManager::LoadScene(Constants::SCENE_MAIN);
    ASSERT_TRUE(game.StepUntilScene("MainMenu"));
    game.Step(3);
    const ui::Image* image = game.Object("MenuCanvas/NormImage").GetComponent<ui::Image>();
    ASSERT_TRUE(image && image->sprite && image->sprite->texture) << "the menu's picture is missing";
    const OverlayBatch* drawn = nullptr;
    for (const OverlayBatch& b : Overlay2D::batches())
        if (b.texture == image->sprite->texture) drawn = &b;
    ASSERT_NE(drawn, nullptr) << "the picture was not drawn";
    glm::vec2 lo(1e9f), hi(-1e9f), uvLo(1e9f), uvHi(-1e9f);
    for (const OverlayVertex& v : drawn->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        uvLo = glm::min(uvLo, v.uv);
        uvHi = glm::max(uvHi, v.uv);
    }
    EXPECT_LE(lo.x, 0.5f);
    EXPECT_LE(lo.y, 0.5f);
    EXPECT_GE(hi.x, size.x - 0.5f);
    EXPECT_GE(hi.y, size.y - 0.5f);
    const glm::vec2 texels = (uvHi - uvLo) * glm::vec2(image->sprite->texture->width(), image->sprite->texture->height());
    const float shown = texels.x / texels.y, onScreen = (hi.x - lo.x) / (hi.y - lo.y);
    EXPECT_NEAR(onScreen / shown, 1.0f, 0.01f) << "the picture's part on the screen is " << texels.x << "x" << texels.y;
    const glm::vec4 whole = image->sprite->uvRect();
    const glm::vec2 middle = (uvLo + uvHi) * 0.5f, wholeMiddle = glm::vec2(whole.x + whole.z, whole.y + whole.w) * 0.5f;
    EXPECT_NEAR(middle.x, wholeMiddle.x, 1e-3f) << "cut evenly from both sides";
    EXPECT_NEAR(middle.y, wholeMiddle.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuBackdrop,
                         ::testing::Values(glm::ivec2(1920, 1080), glm::ivec2(1024, 768), glm::ivec2(2400, 1080)),
                         ScreenSizeName);

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(glm::ivec2(1920, 1080), glm::ivec2(2400, 1080), glm::ivec2(1024, 768),
                                           glm::ivec2(2960, 1440)),
                         ScreenSizeName);

}  // namespace
}  // namespace mt::test
