// The game played headless with nothing but real input: keys or gamepad buttons and the stick,
// and pointer presses at screen points, through the input module and the UI's hit testing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/CaptureAnalytics.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "core/Messages.h"
#include "kit/PathDriver.h"
#include "kit/PlayerInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "screens/LevelClicker.h"
#include "screens/Settings.h"

namespace mt::test {
namespace {

enum class Device { Keyboard, Gamepad };

class InputGame : public CoreWorld {
public:
    explicit InputGame(Device d = Device::Keyboard) : device_(d) {
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        engine().SetService<IAnalytics>(std::make_shared<CaptureAnalytics>());
        RegisterGameScenes();
        if (d == Device::Gamepad) InputFeed::SetGamepadConnected(true);
    }

    std::string Scene() const { return SceneManager::activeSceneName(); }
    bool StepUntilScene(const std::string& name, int maxFrames = 1200) {
        return StepUntil([&] { return Scene() == name; }, maxFrames);
    }
    std::string Focused() {
        const ui::Selectable* s = engine().Module<ui::UiModule>().focused();
        return s ? s->gameObject().name() : "(none)";
    }
    bool Shown(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        return o && o->activeInHierarchy();
    }

    // The same action from the keyboard or from the gamepad.
    void Confirm() { device_ == Device::Keyboard ? input.Key(Key::Enter) : input.Pad(PadButton::A); }
    void Back() { device_ == Device::Keyboard ? input.Key(Key::Back) : input.Pad(PadButton::B); }
    void Pause() { device_ == Device::Keyboard ? input.Key(Key::P) : input.Pad(PadButton::Start); }
    void Move(Key arrow) {
        if (device_ == Device::Keyboard) return input.Key(arrow);
        const PadButton pad = arrow == Key::Up     ? PadButton::DpadUp
                              : arrow == Key::Down ? PadButton::DpadDown
                              : arrow == Key::Left ? PadButton::DpadLeft
                                                   : PadButton::DpadRight;
        input.Pad(pad);
    }

    // Steers towards a world point (screen right is world x, screen up is world z): the arrow keys
    // held in one of eight directions, or the stick pushed that way, for one physics step.
    void SteerTowards(glm::vec3 to) {
        const glm::vec2 d = kit::GroundDirection(player->transform().position(), to);
        if (device_ == Device::Gamepad) {
            InputFeed::GamepadStick(d);
        } else {
            HoldKey(Key::Right, d.x > 0.38f);
            HoldKey(Key::Left, d.x < -0.38f);
            HoldKey(Key::Up, d.y > 0.38f);
            HoldKey(Key::Down, d.y < -0.38f);
        }
        StepPhysics(1);
    }
    void StopSteering() {
        if (device_ == Device::Gamepad) InputFeed::GamepadStick(glm::vec2(0.0f));
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) HoldKey(k, false);
        Step();
    }
    bool DriveTo(glm::vec3 target, const std::function<bool()>& done, int maxSteps) {
        const bool reached = kit::FollowPath(engine().Module<NavigationWorld>(), player->transform(), target, done,
                                             maxSteps, [&](glm::vec3 next) { SteerTowards(next); });
        StopSteering();
        return reached;
    }

    kit::PlayerInput input{*this};
    GameObject* player = nullptr;

private:
    void HoldKey(Key k, bool down) {
        if (down == held_[int(k)]) return;
        held_[int(k)] = down;
        if (down) InputFeed::KeyDown(k);
        else InputFeed::KeyUp(k);
    }
    Device device_;
    bool held_[int(Key::Count)] = {};
};

class InputFlowTest : public ::testing::TestWithParam<Device> {};

// From a first start (the consent question) through the menu, the map, the comic and level 1,
// steered to its exit, to the game-over screen and back to the map: keys only, or gamepad only.
TEST_P(InputFlowTest, FromAFirstStartThroughLevelOneAndBackToTheMap) {
    InputGame game(GetParam());
    SceneManager::LoadScene(Constants::SCENE_MAIN);
    game.Step(3);
    ASSERT_EQ(game.Scene(), "MainMenu");
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(game.Shown("MenuCanvas/ConsentPanel"));
    // The keys start on the privacy text: down to the answers, left to agree.
    for (Key k : {Key::Down, Key::Down, Key::Left}) game.Move(k);
    ASSERT_EQ(game.Focused(), "AgreeButton");
    game.Confirm();
    EXPECT_FALSE(game.Shown("MenuCanvas/ConsentPanel"));
    EXPECT_EQ(gm->consent, Constants::CONSENT_AGREE);

    ASSERT_EQ(game.Focused(), "MapButton");
    game.Confirm();
    ASSERT_TRUE(game.StepUntilScene("Map"));
    game.Step(2);
    game.Confirm();   // play the current level: 1 starts with the comic
    ASSERT_TRUE(game.StepUntilScene("Comics"));
    ASSERT_TRUE(game.StepUntilScene("Level", 60 * 60)) << "the comic never handed over to the level";
    auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return ready->built(); }, 600));

    // The control choice: it takes the focus (on OK); up three rows is the joystick.
    game.player = GameObject::FindWithTag("Player");
    ASSERT_NE(game.player, nullptr);
    auto* pc = game.player->GetComponent<PlayerController>();
    const std::string panel = "LevelCanvas/InitControls/InitControlsPanel";
    ASSERT_TRUE(game.StepUntil([&] { return game.Shown(panel); }, 600));
    game.Step();
    EXPECT_EQ(game.Focused(), "OKButton");
    EXPECT_TRUE(game.Shown(panel + "/KeysHint")) << "a desktop is told which keys steer";
    EXPECT_EQ(GameObject::Find(panel + "/KeysHint")->GetComponent<ui::Text>()->text,
              GameManager::Text(Messages::STEER_KEYS));
    game.Pause();   // nothing to pause before the choice: the pause menu would start play behind it
    game.Step(30);
    EXPECT_FALSE(game.Shown("PauseCanvas/PauseMenu"));
    EXPECT_TRUE(pc->paused);
    EXPECT_EQ(game.Focused(), "OKButton");
    for (int i = 0; i < 3; ++i) game.Move(Key::Up);   // the frame shows since the first Enter
    ASSERT_EQ(game.Focused(), "Joystick");
    game.Confirm();
    EXPECT_EQ(gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
    for (int i = 0; i < 3; ++i) game.Move(Key::Down);
    ASSERT_EQ(game.Focused(), "OKButton");
    game.Confirm();
    ASSERT_TRUE(game.StepUntil([&] { return !pc->paused; }, 1200)) << "play never started after the tour";

    // The pause menu opens on its key with the focus on Continue; its sound toggle says so and
    // shows the sound on; Enter continues.
    game.Pause();
    ASSERT_TRUE(game.Shown("PauseCanvas/PauseMenu"));
    game.Step();
    EXPECT_EQ(game.Focused(), "ContinueButton");
    auto* settings = GameObject::Find("PauseCanvas/PauseMenu")->GetComponent<class Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->soundToggle->label()->text, GameManager::Text(Messages::SOUND));
    EXPECT_EQ(settings->soundToggle->isOn(), gm->IsSoundEnabled());
    EXPECT_TRUE(settings->soundToggle->isOn());
    game.Confirm();
    EXPECT_FALSE(game.Shown("PauseCanvas/PauseMenu"));
    game.Pause();
    ASSERT_TRUE(game.Shown("PauseCanvas/PauseMenu"));
    game.Move(Key::Right);
    ASSERT_EQ(game.Focused(), "RestartButton");
    game.Back();
    EXPECT_FALSE(game.Shown("PauseCanvas/PauseMenu")) << "back closes the menu again";
    ASSERT_TRUE(game.StepUntil([&] { return !pc->paused; }, 60));
    game.Pause();   // opened again it starts on Continue, not where the focus was left
    game.Step();
    EXPECT_EQ(game.Focused(), "ContinueButton");
    game.Back();
    ASSERT_TRUE(game.StepUntil([&] { return !pc->paused; }, 60));

    // The photo key (C, the gamepad's Y) takes a picture and shows it; back closes it and play
    // comes back.
    if (GetParam() == Device::Keyboard) game.input.Key(Key::C);
    else game.input.Pad(PadButton::Y);
    EXPECT_TRUE(HasLineStarting(game.log(), LogLevel::Info, "SMILE!!!"));
    ASSERT_TRUE(game.StepUntil([&] { return game.Shown("PauseCanvas/PhotoPanel"); }, 600)) << "no photo shown";
    game.Step();
    EXPECT_EQ(game.Focused(), "ClosePhoto");
    game.Back();
    ASSERT_TRUE(game.StepUntil([&] { return !game.Shown("PauseCanvas/PhotoPanel") && !pc->paused; }, 600))
        << "play never came back after the photo";
    EXPECT_FALSE(game.Shown("PauseCanvas/PauseMenu")) << "back closed the photo, it did not pause";

    GameObject* exit = GameObject::Find("Environment/Exit/exit");
    ASSERT_NE(exit, nullptr);
    const glm::vec3 exitAt = exit->transform().position();
    ASSERT_TRUE(game.DriveTo(exitAt, [&] { return gm->gameResult == Constants::RESULT_VICTORY; }, 9000))
        << "never reached the exit at " << exitAt.x << ", " << exitAt.z;
    ASSERT_TRUE(game.StepUntilScene("GameOver", 600));
    ASSERT_TRUE(game.StepUntil([&] { return game.Shown("GameOverCanvas/VictoryScreen/NextButton"); }, 600));
    game.Step();
    EXPECT_EQ(game.Focused(), "NextButton");
    game.Confirm();
    ASSERT_TRUE(game.StepUntilScene("Map"));
}

INSTANTIATE_TEST_SUITE_P(Devices, InputFlowTest, ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const auto& info) { return info.param == Device::Keyboard ? "Keyboard" : "Gamepad"; });

// The map with levels 1..46 open and 45 current.
struct MapGame : InputGame {
    MapGame() {
        store->SetInt("consent", Constants::CONSENT_AGREE);
        SceneManager::LoadScene(Constants::SCENE_MAIN);
        Step(3);
        GameManager* gm = GameManager::Instance();
        gm->maxUnlockedLevel = 46;
        gm->currLevel = 45;
        SceneManager::LoadScene(Constants::SCENE_MAP);
        Step(3);
    }
    static glm::vec2 ScreenOf(const std::string& path) {
        return glm::vec2(Camera::main()->WorldToScreenPoint(GameObject::Find(path)->transform().position()));
    }
};

// The comic before level 1 is long and comes on every play of that level: a press goes on to the
// level at once; without one the pages run on.
enum class ComicPress { Enter, Space, PadA, Tap };

std::string ComicPressName(ComicPress p) {
    switch (p) {
    case ComicPress::Enter: return "Enter";
    case ComicPress::Space: return "Space";
    case ComicPress::PadA: return "PadA";
    case ComicPress::Tap: return "Tap";
    }
    return "?";
}

class ComicsInputTest : public ::testing::TestWithParam<ComicPress> {};

TEST_P(ComicsInputTest, APressGoesOnToTheLevelAtOnce) {
    const ComicPress press = GetParam();
    MapGame game;
    if (press == ComicPress::PadA) InputFeed::SetGamepadConnected(true);
    GameManager::Instance()->currLevel = 1;
    game.input.Key(Key::Enter);
    ASSERT_TRUE(game.StepUntilScene("Comics"));
    game.StepSeconds(3.0f);
    EXPECT_EQ(game.Scene(), "Comics") << "the comic does not go on by itself this early";
    EXPECT_FALSE(game.Shown("ComicsCanvas/PreloadPanel"));
    game.input.Key(Key::Back);   // the back key is not a press on
    EXPECT_FALSE(game.Shown("ComicsCanvas/PreloadPanel"));

    switch (press) {
    case ComicPress::Enter: game.input.Key(Key::Enter); break;
    case ComicPress::Space: game.input.Key(Key::Space); break;
    case ComicPress::PadA: game.input.Pad(PadButton::A); break;
    case ComicPress::Tap: game.input.Tap({960.0f, 540.0f}); break;
    }
    if (game.Scene() == "Comics") {
        EXPECT_TRUE(game.Shown("ComicsCanvas/PreloadPanel")) << "the level loads behind the loading panel";
        auto* track = GameObject::FindWithTag("GameController")->GetComponent<AudioSource>();
        ASSERT_NE(track, nullptr);
        EXPECT_FALSE(track->isPlaying()) << "the comic's soundtrack stops with it";
    }
    // Far fewer frames than the rest of the comic would take.
    ASSERT_TRUE(game.StepUntilScene("Level", 20 * 60));
    EXPECT_EQ(GameManager::Instance()->currLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(Presses, ComicsInputTest,
                         ::testing::Values(ComicPress::Enter, ComicPress::Space, ComicPress::PadA, ComicPress::Tap),
                         [](const auto& info) { return ComicPressName(info.param); });

TEST(MapInputTest, APressOnPlayOverAMarkerPlaysTheCurrentLevel) {
    MapGame game;
    ASSERT_EQ(game.Scene(), "Map");
    GameManager* gm = GameManager::Instance();
    // Bring marker 46 under the play button.
    const glm::vec2 play = kit::PlayerInput::CentreOf("MapCanvas/PlayButton");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec2 marker = MapGame::ScreenOf("LevelPoints/Level46");
    const float worldPerPixel = 2.0f * cam->orthographicSize / 1080.0f;
    glm::vec3 p = cam->transform().position();
    p.x += (marker.x - play.x) * worldPerPixel;
    p.y += (marker.y - play.y) * worldPerPixel;
    cam->transform().SetPosition(p);
    game.Step();
    // Without the button there, this press would be a tap on the marker.
    RaycastHit hit;
    const Ray ray = cam->ScreenPointToRay(play);
    ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, Physics::kInfinity, hit, Physics::kAllLayers, true));
    ASSERT_TRUE(hit.gameObject->transform().IsChildOf(GameObject::Find("LevelPoints/Level46")->transform()));

    game.input.Tap(play);
    EXPECT_EQ(gm->currLevel, 45);
    ASSERT_TRUE(game.StepUntilScene("Level"));
    EXPECT_EQ(gm->currLevel, 45);
}

TEST(MapInputTest, ArrowsMoveBetweenOpenLevelsTheViewFollowsAndTheWheelScrolls) {
    MapGame game;
    GameManager* gm = GameManager::Instance();
    Camera* cam = Camera::main();
    game.input.Key(Key::Right);
    EXPECT_EQ(gm->currLevel, 46);
    game.input.Key(Key::Right);
    EXPECT_EQ(gm->currLevel, 46) << "47 is locked";
    // Back along the map, far enough that the view has to follow.
    for (int i = 0; i < 20; ++i) game.input.Key(Key::Left);
    EXPECT_EQ(gm->currLevel, 26);
    game.StepSeconds(2.0f);
    const glm::vec2 at = MapGame::ScreenOf("LevelPoints/Level26");
    EXPECT_GT(at.x, 1920.0f / 8.0f) << "the chosen marker is in view";
    EXPECT_LT(at.x, 1920.0f * 7.0f / 8.0f);
    EXPECT_TRUE(GameObject::Find("LevelPoints/Level26")->GetComponent<LevelClicker>()->selected);

    const float x = cam->transform().position().x;
    InputFeed::Wheel(-2.0f);
    game.StepSeconds(1.0f);
    EXPECT_LT(cam->transform().position().x, x - 1.0f) << "the wheel towards the player scrolls back";

    game.input.Key(Key::Enter);
    ASSERT_TRUE(game.StepUntilScene("Level"));
    EXPECT_EQ(gm->currLevel, 26);
}

}  // namespace
}  // namespace mt::test
