// The level scene as the player meets it, through taps and swipes on its screen: the map view
// and photo mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cameras/CameraFly.h"
#include "cameras/MapCamera.h"
#include "cameras/SimpleTouchPad.h"
#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "kit/Geometry.h"
#include "kit/PanelLook.h"
#include "photo/PhotoCamera.h"
#include "kit/PlayerInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiModule.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"
#include "screens/PauseManager.h"

namespace mt::test {
namespace {

class LevelPlay : public CoreWorld {
public:
    explicit LevelPlay(int level, glm::ivec2 screen = {1920, 1080}) {
        Screen::SetSize(screen.x, screen.y);
        InputFeed::SetScreenSize(screen);
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        RegisterGameScenes();
        DirectStart::Current().level = level;
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        Step(2);
        auto* ready = GameObject::FindWithTag("GameController")->GetComponent<LevelReady>();
        built = ready && StepUntil([ready] { return ready->built(); }, 600);
        Step();
        player = GameObject::FindWithTag("Player");
        pc = player->GetComponent<PlayerController>();
        pm = GameObject::Find("PauseManager")->GetComponent<PauseManager>();
        mainCamera = GameObject::Find("Main Camera");
        fly = mainCamera->GetComponent<CameraFly>();
    }

    void Tap(glm::vec2 at) {
        InputFeed::PointerDown(0, at);
        Step();
        InputFeed::PointerUp(0, at);
        Step();
    }
    // A tap in the middle of a UI object, found by its path, where the player sees it.
    void TapOn(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        Tap(ui::FrameOf(*o).screenRect().center());
    }
    // The first tap on the close-up starts play.
    bool StartPlay() {
        Tap({Screen::width() * 0.5f, Screen::height() * 0.6f});
        return PlayStarts();
    }
    // Play has started: the camera follows and the character may move.
    bool PlayStarts() { return StepUntil([this] { return fly->follow && !pc->paused; }, 60); }
    // Play started by Enter, with the map as the map magic place grants it.
    bool StartsByEnterWithTheMap(kit::PlayerInput& input) {
        input.Key(Key::Enter);
        if (!PlayStarts()) return false;
        pc->GiveMap();
        Step();
        return true;
    }
    // The map, as the map magic place grants it, opened with a tap on its button.
    bool OpenMapViewByTap() {
        pc->GiveMap();
        Step();
        TapOn("LevelCanvas/MapButton");
        return StepUntil([] { return Time::timeScale() == 0.0f; }, 200);
    }

    bool built = false;
    GameObject* player = nullptr;
    PlayerController* pc = nullptr;
    PauseManager* pm = nullptr;
    GameObject* mainCamera = nullptr;
    CameraFly* fly = nullptr;
};

bool InView(const Camera& cam, const glm::vec3& p) {
    const glm::vec3 v = cam.WorldToViewportPoint(p);
    return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

// The level's wall box: the map view must show all of it.
Bounds WallBox() {
    GameObject* walls = GameObject::Find(Constants::OBJ_PATH_WALLS);
    Bounds box;
    bool any = false;
    for (Collider* c : walls->GetComponentsInChildren<Collider>()) {
        if (any) box.Encapsulate(c->bounds());
        else box = c->bounds();
        any = true;
    }
    return box;
}

TEST(LevelMapView, TheMapButtonShowsTheWholeLevelFromAboveAndTheCloseButtonGoesBackToPlay) {
    LevelPlay game(30);
    ASSERT_TRUE(game.built);
    ASSERT_TRUE(game.StartPlay());
    game.StepSeconds(1.5f);
    game.pc->GiveMap();   // as the map magic place grants it
    game.Step();
    const bool fogInLevel = RenderSettings::Current().fog;
    ASSERT_TRUE(fogInLevel) << "the forest's haze, which the map view lifts";

    game.TapOn("LevelCanvas/MapButton");
    GameObject* mapObject = GameObject::Find("MapCamera");
    ASSERT_NE(mapObject, nullptr);
    ASSERT_TRUE(game.StepUntil([] { return Time::timeScale() == 0.0f; }, 200)) << "the map view pauses the game";
    ASSERT_TRUE(mapObject->activeSelf());
    EXPECT_FALSE(game.mainCamera->activeSelf());
    EXPECT_FALSE(RenderSettings::Current().fog);

    const Camera& cam = *mapObject->GetComponent<Camera>();
    const MapCamera& map = *mapObject->GetComponent<MapCamera>();
    EXPECT_TRUE(map.yCalculated && map.leftXCalculated && map.rightXCalculated) << "each search found its wall";
    EXPECT_GT(glm::dot(mapObject->transform().forward(), glm::vec3(0.0f, -1.0f, 0.0f)), 0.999f) << "looks straight down";
    const Bounds box = WallBox();
    const glm::vec3 lo = box.min(), hi = box.max(), mid = box.center;
    EXPECT_GT(mapObject->transform().position().y, hi.y);
    // The meadow up to the inner faces of its walls (the far wall mirrors the near one), the
    // character and the exit.
    ASSERT_TRUE(map.wallDownCollider && map.wallLeftCollider && map.wallRightCollider);
    const float nearZ = map.wallDownCollider->bounds().max().z + 0.1f;
    const float farZ = 2.0f * mapObject->transform().position().z - nearZ;
    const float leftX = map.wallLeftCollider->bounds().max().x + 0.1f;
    const float rightX = map.wallRightCollider->bounds().min().x - 0.1f;
    EXPECT_LT(nearZ, lo.z + 5.0f);
    EXPECT_GT(farZ, hi.z - 5.0f);
    for (const glm::vec3& p : {glm::vec3(mid.x, 0.0f, nearZ), glm::vec3(mid.x, 0.0f, farZ), glm::vec3(leftX, 0.0f, mid.z),
                               glm::vec3(rightX, 0.0f, mid.z), glm::vec3(leftX, 0.0f, nearZ), glm::vec3(rightX, 0.0f, farZ),
                               game.player->transform().position(), game.pm->exit->transform().position()})
        EXPECT_TRUE(InView(cam, p)) << p.x << ", " << p.z;
    const float px = game.player->transform().position().x;
    EXPECT_NEAR(mapObject->transform().position().x, std::clamp(px, map.minX, map.maxX), 1e-4f) << "centred on the player";

    // A swipe lands on the map view's pad, not on the level below it.
    const glm::vec2 from{Screen::width() * 0.7f, Screen::height() * 0.5f};
    InputFeed::PointerDown(0, from);
    game.Step();
    InputFeed::PointerMove(0, from - glm::vec2(Screen::width() * 0.4f, 0.0f));
    game.Step(5);
    ASSERT_NE(map.touchPad, nullptr);
    EXPECT_TRUE(map.touchPad->touched);
    EXPECT_LT(map.touchPad->direction.x, -0.9f);
    InputFeed::PointerUp(0, from - glm::vec2(Screen::width() * 0.4f, 0.0f));
    game.Step();
    EXPECT_GE(mapObject->transform().position().x, map.minX - 1e-4f);
    EXPECT_LE(mapObject->transform().position().x, map.maxX + 1e-4f);

    game.TapOn("PauseCanvas/MapUI/MapClose");
    ASSERT_TRUE(game.StepUntil([&] { return game.mainCamera->activeSelf(); }, 200));
    EXPECT_FALSE(mapObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(RenderSettings::Current().fog, fogInLevel);
    EXPECT_FALSE(game.pc->paused);
}

// The map view by keys alone or by gamepad alone: M or X open it once it is earned; back or B
// close it, and so does the key that opened it.
TEST(LevelMapView, TheMapKeyOrTheGamepadsXOpensTheViewAndBackClosesIt) {
    struct Case {
        const char* name;
        Key start, open, close;
        PadButton padStart, padOpen, padClose;
        bool pad;
    } cases[] = {
        {"keys", Key::Enter, Key::M, Key::Back, PadButton::Count, PadButton::Count, PadButton::Count, false},
        {"gamepad", Key::Count, Key::Count, Key::Count, PadButton::A, PadButton::X, PadButton::B, true},
        {"M again", Key::Enter, Key::M, Key::M, PadButton::Count, PadButton::Count, PadButton::Count, false},
        {"X again", Key::Count, Key::Count, Key::Count, PadButton::A, PadButton::X, PadButton::X, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(30);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        auto press = [&](Key k, PadButton b) { c.pad ? input.Pad(b) : input.Key(k); };
        press(c.start, c.padStart);
        ASSERT_TRUE(game.PlayStarts());
        press(c.open, c.padOpen);
        game.Step(10);
        EXPECT_FALSE(GameObject::Find("MapCamera")) << "no map view before the map magic";

        game.pc->GiveMap();
        game.Step();
        press(c.open, c.padOpen);
        ASSERT_TRUE(game.StepUntil([] { return Time::timeScale() == 0.0f; }, 200));
        GameObject* mapObject = GameObject::Find("MapCamera");
        ASSERT_NE(mapObject, nullptr);
        EXPECT_FALSE(game.mainCamera->activeSelf());
        const ui::UiModule& ui = game.engine().Module<ui::UiModule>();
        ASSERT_NE(ui.focused(), nullptr);
        EXPECT_EQ(ui.focused()->gameObject().name(), "MapClose");
        EXPECT_TRUE(ui.focusVisible()) << "opened by a key, the view shows where the focus is";
        press(c.close, c.padClose);
        ASSERT_TRUE(game.StepUntil([&] { return game.mainCamera->activeSelf() && !game.pc->paused; }, 200));
        EXPECT_FALSE(mapObject->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(GameObject::Find("PauseCanvas/PauseMenu")) << "back closed the view, it did not pause";
    }
}

// A player who opens the map view and changes their mind while it still fades in (back, the
// gamepad's B, Enter on its focused close button, or the map key again) gets the game back,
// running, not a map view frozen half way out.
TEST(LevelMapView, ClosedWhileItFadesInItGivesPlayBack) {
    const kit::NamedAction cases[] = {
        {"back", kit::Pressing(Key::Back)},
        {"gamepad B", kit::Pressing(PadButton::B)},
        {"Enter on the close button", kit::Pressing(Key::Enter)},
        {"M again", kit::Pressing(Key::M)},
        {"gamepad X again", kit::Pressing(PadButton::X)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(30);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        ASSERT_TRUE(game.StartsByEnterWithTheMap(input));
        input.Key(Key::M);
        GameObject* mapObject = GameObject::Find("MapCamera");
        ASSERT_NE(mapObject, nullptr);
        ASSERT_TRUE(mapObject->activeSelf());
        ASSERT_GT(Time::timeScale(), 0.0f) << "still fading in";
        c.act(input);
        c.act(input);   // pressed again while it fades out: it still goes out once
        ASSERT_TRUE(game.StepUntil([&] { return game.mainCamera->activeSelf(); }, 200)) << "the view never closed";
        game.Step(60);
        EXPECT_FALSE(mapObject->activeSelf());
        EXPECT_EQ(Time::timeScale(), 1.0f) << "the game runs again";
        EXPECT_FALSE(game.pc->paused);
        EXPECT_TRUE(game.pc->fixeUpdate) << "the character rolls again";
        EXPECT_TRUE(GameObject::Find("LevelCanvas/PauseButton")->activeInHierarchy());
    }
}

// Tilt steering on a desktop: the arrow keys or the stick tip the "phone". A key or the stick still
// held where tilt levels itself (play starting, Continue in the pause menu) must not become the new
// level: let go, the character would roll away backwards on its own.
TEST(LevelTiltSteering, AKeyOrStickHeldWhilePlayStartsOrContinuesLeavesNoDriftOnceLetGo) {
    struct Case {
        const char* name;
        bool pad, throughPause;
    } cases[] = {
        {"Up held at the start", false, false},
        {"stick held at the start", true, false},
        {"Up held through the pause", false, true},
        {"stick held through the pause", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(2);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        GameManager::Instance()->inputType = Constants::INPUT_TYPE_GYRO;   // the stored choice
        if (c.pad) InputFeed::SetGamepadConnected(true);
        auto hold = [&](bool on) {
            if (c.pad) InputFeed::GamepadStick({0.0f, on ? 1.0f : 0.0f});
            else if (on) InputFeed::KeyDown(Key::Up);
            else InputFeed::KeyUp(Key::Up);
        };
        auto confirm = [&] { c.pad ? input.Pad(PadButton::A) : input.Key(Key::Enter); };
        if (!c.throughPause) hold(true);
        game.Step(2);
        confirm();
        ASSERT_TRUE(game.PlayStarts());
        game.StepSeconds(1.0f);
        if (c.throughPause) {
            hold(true);
            game.StepSeconds(1.0f);
            c.pad ? input.Pad(PadButton::Start) : input.Key(Key::P);
            ASSERT_TRUE(GameObject::Find("PauseCanvas/PauseMenu"));
            game.Step(40);
            confirm();   // Continue, where the menu starts
            ASSERT_FALSE(GameObject::Find("PauseCanvas/PauseMenu"));
            ASSERT_TRUE(game.StepUntil([&] { return !game.pc->paused && Time::timeScale() == 1.0f; }, 60));
        }
        game.StepSeconds(1.5f);
        const float heldZ = game.player->transform().position().z;
        EXPECT_GT(heldZ, 1.0f) << "held forward, the character rolls forward";
        hold(false);
        game.StepSeconds(4.0f);
        EXPECT_GT(game.player->transform().position().z, heldZ - 0.5f) << "let go, it must not roll back on its own";
    }
}

// Touch steering rolls the character toward the finger; a finger on the pause button is the
// button's: it must not send the character toward the corner, to roll on there after Continue.
// The health bar takes no press, so a finger on it steers as on the ground.
TEST(LevelTouchSteering, APressOnThePauseButtonDoesNotSteerOneOnTheHealthBarDoes) {
    LevelPlay game(2);
    ASSERT_TRUE(game.built);
    kit::PlayerInput input(game);
    ASSERT_EQ(GameManager::Instance()->inputType, Constants::INPUT_TYPE_TOUCH);
    ASSERT_TRUE(game.StartPlay());
    game.StepSeconds(1.0f);
    const glm::vec3 before = game.player->transform().position();

    const glm::vec2 at = input.AimAt("LevelCanvas/PauseButton");
    InputFeed::PointerMove(0, at);
    InputFeed::PointerDown(0, at);
    game.Step(10);   // a finger that rests a moment
    InputFeed::PointerUp(0, at);
    game.Step();
    ASSERT_TRUE(GameObject::Find("PauseCanvas/PauseMenu"));
    game.Step(40);
    input.Press("PauseCanvas/PauseMenu/ContinueButton");
    ASSERT_FALSE(GameObject::Find("PauseCanvas/PauseMenu"));
    game.StepSeconds(2.0f);
    const glm::vec3 after = game.player->transform().position();
    EXPECT_LT(glm::length(glm::vec2(after.x - before.x, after.z - before.z)), 0.05f);

    // The health bar takes no press: a finger on it steers toward it, ahead of the character.
    const float z = after.z;
    const glm::vec2 bar = kit::PlayerInput::CentreOf("LevelCanvas/UI_Panel/HealthIcon/HealthSlider");
    InputFeed::PointerMove(0, bar);
    InputFeed::PointerDown(0, bar);
    game.StepSeconds(1.0f);
    InputFeed::PointerUp(0, bar);
    game.Step();
    EXPECT_GT(game.player->transform().position().z, z + 0.5f);
}

// The rolling noise belongs to rolling: paused mid-roll (the pause menu, the photo), the screen
// over the level stands in silence, and the noise comes back with the roll afterwards.
TEST(LevelPauseSound, TheRollingNoiseStopsUnderAPauseAndComesBackWithTheRoll) {
    struct Case {
        const char* name;
        Key pause;
        const char* panel;
    } cases[] = {{"pause menu", Key::P, "PauseCanvas/PauseMenu"}, {"photo", Key::C, "PauseCanvas/PhotoPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(2);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        input.Key(Key::Enter);
        ASSERT_TRUE(game.PlayStarts());
        ASSERT_NE(game.pc->rollAudio, nullptr);
        InputFeed::KeyDown(Key::Up);
        game.StepSeconds(0.5f);
        ASSERT_TRUE(game.pc->rollAudio->isPlaying()) << "rolling makes its noise";
        input.Key(c.pause);
        ASSERT_TRUE(game.StepUntil([&] { return GameObject::Find(c.panel) != nullptr; }, 600));
        game.Step(60);
        EXPECT_FALSE(game.pc->rollAudio->isPlaying()) << "still rolling under the " << c.name;
        input.Key(Key::Back);   // back to play, the key still held
        game.StepSeconds(0.5f);
        EXPECT_FALSE(GameObject::Find(c.panel));
        EXPECT_TRUE(game.pc->rollAudio->isPlaying());
        InputFeed::KeyUp(Key::Up);
    }
}

// Before play starts (the opening close-up) the pause keys find no pause button to press: the
// pause menu would let Continue start play without the flight to the playing view.
TEST(LevelPauseKeys, DoNothingOnTheCloseUpAndPauseOncePlayHasStarted) {
    const kit::NamedAction cases[] = {
        {"P", kit::Pressing(Key::P)},
        {"back", kit::Pressing(Key::Back)},
        {"gamepad Start", kit::Pressing(PadButton::Start)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(30);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        game.Step(5);
        c.act(input);
        game.Step(40);
        EXPECT_FALSE(GameObject::Find("PauseCanvas/PauseMenu"));
        EXPECT_TRUE(game.pc->paused) << "still waiting for the start";
        EXPECT_FALSE(game.fly->follow);

        input.Key(Key::Enter);
        ASSERT_TRUE(game.PlayStarts());
        c.act(input);
        EXPECT_TRUE(GameObject::Find("PauseCanvas/PauseMenu"));
    }
}

// The touch method's marker over the character is drawn by nothing: it must not stand as a faint
// ring in the screen's corner on the close-up, in play or behind the pause menu.
TEST(LevelTouchMarker, NeverShowsInTheCornerBeforeTouchSteering) {
    LevelPlay game(2);
    ASSERT_TRUE(game.built);
    kit::PlayerInput input(game);
    GameObject* marker = GameObject::Find("LevelCanvas/PlayerSpot");
    ASSERT_NE(marker, nullptr);
    auto* image = marker->GetComponentInChildren<ui::Image>(true);
    ASSERT_NE(image, nullptr);
    auto shown = [&] { return marker->activeInHierarchy() && image->enabled(); };

    game.Step(5);
    EXPECT_FALSE(shown()) << "on the close-up";
    input.Key(Key::Enter);
    ASSERT_TRUE(game.PlayStarts());
    InputFeed::KeyDown(Key::Up);
    game.Step(20);
    EXPECT_FALSE(shown()) << "rolling with the keys";
    InputFeed::KeyUp(Key::Up);
    input.Key(Key::P);
    ASSERT_TRUE(GameObject::Find("PauseCanvas/PauseMenu"));
    EXPECT_FALSE(shown()) << "behind the pause menu";
}

// A player who looks at the close-up for a while finds the bears and wolves where the level put
// them: the patrols begin with play, not before.
// The level is read while physics runs: the character must not drop before its ground stands and
// climb out of it in the opening close-up, where the view (and on level 1 the blur behind the
// control panel) would follow it for a dozen frames.
TEST(LevelCloseUp, TheCharacterRestsOnTheGroundAndTheViewHoldsStillFromTheFirstFrameShown) {
    for (int level : {1, 25}) {
        SCOPED_TRACE(level);
        LevelPlay game(level);
        ASSERT_TRUE(game.built);
        ASSERT_TRUE(game.StepUntil([] { return !GameObject::Find("PreloadScreen"); }, 600));
        const glm::vec3 at = game.player->transform().position();
        const glm::vec3 view = game.mainCamera->transform().position();
        EXPECT_NEAR(at.y, 0.52f, 2e-3f) << "the ball is not resting on the ground";
        float moved = 0.0f;
        for (int i = 0; i < 60; ++i) {
            game.Step();
            moved = std::max(moved, glm::length(game.mainCamera->transform().position() - view));
        }
        EXPECT_LT(moved, 1e-3f) << "the close-up kept settling";
        EXPECT_TRUE(game.pc->paused) << "still on the close-up";
    }
}

TEST(LevelEnemies, WaitAtTheirPostsThroughTheCloseUpAndPatrolOncePlayStarts) {
    struct Case {
        int level;
        const char* group;
    } cases[] = {{9, Constants::OBJ_PATH_BEARS}, {38, Constants::OBJ_PATH_WOLFS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelPlay game(c.level);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        std::vector<Transform*> enemies;
        for (Transform* e : GameObject::Find(c.group)->transform().children()) enemies.push_back(e);
        ASSERT_FALSE(enemies.empty());
        std::vector<glm::vec3> posts;
        for (Transform* e : enemies) posts.push_back(e->position());
        // Along the ground: the agents settle onto the walking surface when they are placed.
        auto farthestFromPost = [&] {
            float far = 0.0f;
            for (std::size_t i = 0; i < enemies.size(); ++i) {
                const glm::vec3 d = enemies[i]->position() - posts[i];
                far = std::max(far, glm::length(glm::vec2(d.x, d.z)));
            }
            return far;
        };

        game.StepSeconds(8.0f);
        EXPECT_TRUE(game.pc->paused) << "still on the close-up";
        EXPECT_LT(farthestFromPost(), 0.05f);

        input.Key(Key::Enter);
        ASSERT_TRUE(game.PlayStarts());
        EXPECT_TRUE(game.StepUntil([&] { return farthestFromPost() > 1.0f; }, 600)) << "the patrol never set off";
    }
}

// Level 25 is wider than the map view of a 16:9 screen: the arrow keys or the stick pan the view
// between its side walls, as a swipe does on a phone.
TEST(LevelMapView, TheArrowsOrTheStickPanAWideLevelsMapView) {
    struct Case {
        const char* name;
        std::function<void(float)> hold;   // -1 left, 1 right, 0 let go
    } cases[] = {
        {"arrow keys",
         [](float d) {
             if (d > 0) InputFeed::KeyDown(Key::Right);
             if (d < 0) InputFeed::KeyDown(Key::Left);
             if (d == 0) InputFeed::KeyUp(Key::Right), InputFeed::KeyUp(Key::Left);
         }},
        {"stick", [](float d) { InputFeed::GamepadStick({d, 0.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay game(25);
        ASSERT_TRUE(game.built);
        kit::PlayerInput input(game);
        ASSERT_TRUE(game.StartsByEnterWithTheMap(input));
        input.Key(Key::M);
        ASSERT_TRUE(game.StepUntil([] { return Time::timeScale() == 0.0f; }, 200));
        GameObject* mapObject = GameObject::Find("MapCamera");
        ASSERT_NE(mapObject, nullptr);
        const MapCamera& map = *mapObject->GetComponent<MapCamera>();
        ASSERT_GT(map.maxX - map.minX, 4.0f) << "the level is wider than the view";

        c.hold(1.0f);
        game.Step(240);
        c.hold(0.0f);
        game.Step();
        EXPECT_NEAR(mapObject->transform().position().x, map.maxX, 1e-3f) << "held right, the view reaches the right wall";
        c.hold(-1.0f);
        game.Step(240);
        c.hold(0.0f);
        game.Step();
        EXPECT_NEAR(mapObject->transform().position().x, map.minX, 1e-3f);
        const float x = mapObject->transform().position().x;
        game.Step(30);
        EXPECT_EQ(mapObject->transform().position().x, x) << "let go, the view stays";
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stays paused under the view";
    }
}

// A springboard throws the character some twenty metres, further than several boards stand from
// the level's far wall; thrown at full speed, the character stays inside the walls and lands on the
// ground. Level 18's board at (-4, 20) stands six metres from its far wall, in line with a clear
// run from beside the start.
TEST(LevelSpringBoard, AThrowTowardTheFarWallKeepsTheCharacterInsideTheLevel) {
    LevelPlay game(18);
    ASSERT_TRUE(game.built);
    kit::PlayerInput input(game);
    input.Key(Key::Enter);
    ASSERT_TRUE(game.PlayStarts());
    const Bounds walls = WallBox();
    Transform& ball = game.player->transform();
    // Only the board and the walls count here: the bear whose beat the run crosses and the burs
    // by the way stay out of it.
    for (const char* path : {Constants::OBJ_PATH_BEARS, Constants::OBJ_PATH_BURS})
        if (GameObject* o = GameObject::Find(path)) o->SetActive(false);

    // Up all the way, and left or right while out of line with the board, as a player steers.
    auto steer = [&ball] {
        const float x = ball.position().x;
        if (x > -3.7f) InputFeed::KeyDown(Key::Left);
        else InputFeed::KeyUp(Key::Left);
        if (x < -4.3f) InputFeed::KeyDown(Key::Right);
        else InputFeed::KeyUp(Key::Right);
    };
    InputFeed::KeyDown(Key::Up);
    float highest = ball.position().y;
    bool inside = true, landed = false;
    // The level must stay: a run that ends it (the character lost) would free the character.
    auto levelStays = [&] { return game.engine().currentSceneName() == std::string(Constants::SCENE_LEVEL); };
    for (int i = 0; i < 1200 && inside && !landed; ++i) {
        if (ball.position().y < 0.6f) steer();
        game.Step();
        ASSERT_TRUE(levelStays()) << "the level ended during the throw, at frame " << i;
        const glm::vec3 p = ball.position();
        highest = std::max(highest, p.y);
        inside = p.x > walls.min().x && p.x < walls.max().x && p.z > walls.min().z && p.z < walls.max().z &&
                 p.y > 0.0f;
        landed = highest > 2.0f && p.y < 0.6f;
    }
    InputFeed::KeyUp(Key::Up);
    InputFeed::KeyUp(Key::Left);
    InputFeed::KeyUp(Key::Right);
    EXPECT_GT(highest, 2.0f) << "the board threw the character; at " << ball.position().x << ", " << ball.position().z;
    EXPECT_TRUE(inside) << "left the level at " << ball.position().x << ", " << ball.position().y << ", "
                        << ball.position().z << "; walls up to z " << walls.max().z;
    for (int i = 0; i < 200; ++i) {
        game.Step();
        ASSERT_TRUE(levelStays()) << "the level ended after the landing, at frame " << i;
    }
    EXPECT_NEAR(ball.position().y, 0.52f, 0.1f) << "back on the ground";
}

// The level going away while its map view is open (no button of the view leads out, but a
// scene switch may come from elsewhere) leaves the next scene its own sky, not the level's haze.
TEST(LevelMapView, ASceneSwitchWhileTheMapViewIsOpenLeavesTheNextSceneItsOwnFog) {
    LevelPlay game(30);
    ASSERT_TRUE(game.built);
    ASSERT_TRUE(game.StartPlay());
    ASSERT_TRUE(game.OpenMapViewByTap());
    ASSERT_FALSE(RenderSettings::Current().fog);

    SceneManager::LoadScene(Constants::SCENE_MAP);
    ASSERT_TRUE(game.StepUntil([&] { return game.engine().currentSceneName() == Constants::SCENE_MAP; }, 600));
    game.Step(2);
    EXPECT_FALSE(RenderSettings::Current().fog) << "the map scene draws without fog";
}

// Every shipped level: the map view finds its height and both side limits, shows the level's
// whole depth and the character clear of its frame, and a pan within its limits shows the exit.
TEST(LevelMapView, EveryLevelsMapShowsItsWholeDepthTheCharacterAndWithinItsPanTheExit) {
    // Inside the wooden frame of the map view.
    auto clear = [](const Camera& cam, glm::vec3 p) {
        const glm::vec3 v = cam.WorldToViewportPoint(p);
        return v.z > 0.0f && v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f;
    };
    for (int level = 1; level <= 50; ++level) {
        LevelPlay game(level);
        ASSERT_TRUE(game.built) << level;
        // The way in is the tap of the test above; level 1 has no map button before its tour.
        game.pm->MapButtonClicked();
        ASSERT_TRUE(game.StepUntil([] { return Time::timeScale() == 0.0f; }, 200)) << level;
        GameObject* mapObject = GameObject::Find("MapCamera");
        const MapCamera& map = *mapObject->GetComponent<MapCamera>();
        const Camera& cam = *mapObject->GetComponent<Camera>();
        EXPECT_TRUE(map.yCalculated && map.leftXCalculated && map.rightXCalculated) << level;
        const Bounds box = WallBox();
        const glm::vec3 at = mapObject->transform().position();
        EXPECT_TRUE(clear(cam, {at.x, 0.0f, box.min().z}) && clear(cam, {at.x, 0.0f, box.max().z})) << level;
        EXPECT_TRUE(clear(cam, game.player->transform().position())) << level;
        const glm::vec3 exit = game.pm->exit->transform().position();
        mapObject->transform().SetPosition({std::clamp(exit.x, map.minX, map.maxX), at.y, at.z});
        EXPECT_TRUE(clear(cam, exit)) << level;
    }
}

// On a screen narrower than the level at the height that shows its length, the map view pans
// between the side walls as the finger swipes.
TEST(LevelMapView, OnANarrowScreenASwipePansBetweenTheSideWalls) {
    LevelPlay game(30, {240, 1080});
    ASSERT_TRUE(game.built);
    ASSERT_TRUE(game.StartPlay());
    ASSERT_TRUE(game.OpenMapViewByTap());
    GameObject* mapObject = GameObject::Find("MapCamera");
    const MapCamera& map = *mapObject->GetComponent<MapCamera>();
    const Camera& cam = *mapObject->GetComponent<Camera>();
    ASSERT_GT(map.maxX - map.minX, 4.0f) << "the level is wider than this view";
    const Bounds box = WallBox();

    // Finger to the left: the view moves right, up to the right wall and no further.
    auto swipe = [&](float dx) {
        const glm::vec2 from{Screen::width() * 0.5f, Screen::height() * 0.5f};
        InputFeed::PointerDown(0, from);
        game.Step();
        InputFeed::PointerMove(0, from + glm::vec2(dx, 0.0f));
        game.Step(240);   // four seconds of a held finger, game paused
        InputFeed::PointerUp(0, from + glm::vec2(dx, 0.0f));
        game.Step();
    };
    swipe(-100.0f);
    EXPECT_NEAR(mapObject->transform().position().x, map.maxX, 0.05f);
    EXPECT_TRUE(InView(cam, glm::vec3(map.wallRightCollider->bounds().min().x - 0.1f, 0.0f, box.center.z)));
    swipe(100.0f);
    EXPECT_NEAR(mapObject->transform().position().x, map.minX, 0.05f);
    EXPECT_TRUE(InView(cam, glm::vec3(map.wallLeftCollider->bounds().max().x + 0.1f, 0.0f, box.center.z)));
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stays paused while the map pans";
}

TEST(LevelPhotoMode, ThePhotoButtonDuringTheFlightToThePlayingViewShowsThePhotoAndCloseResumesPlay) {
    // Small, so the capture is quick; each test program's photos are its own.
    LevelPlay game(20, {480, 270});
    ASSERT_TRUE(game.built);
    ASSERT_TRUE(game.StartPlay());
    game.StepSeconds(0.3f);
    ASSERT_FALSE(game.fly->positionReady) << "still flying to the playing view";

    game.TapOn("LevelCanvas/CameraButton");
    Transform* found = GameObject::Find("PauseCanvas")->transform().Find("PhotoPanel");
    ASSERT_NE(found, nullptr);
    GameObject* panel = &found->gameObject();
    ASSERT_TRUE(game.StepUntil([&] { return panel->activeSelf(); }, 300)) << "the portrait flight ends and the photo shows";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const std::string file = game.mainCamera->GetComponent<PhotoCamera>()->filename;
    EXPECT_TRUE(Files::Exists(file));

    game.TapOn("PauseCanvas/PhotoPanel/ClosePhoto");
    game.Step(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_EQ(Time::timeScale(), 1.0f) << "play goes on";
    EXPECT_FALSE(game.pc->photo);
    EXPECT_TRUE(GameObject::Find("LevelCanvas/CameraButton")->activeSelf());
}

// The trees of the level, each as the world box of its model.
std::vector<Bounds> TreeBoxes() {
    std::vector<Bounds> boxes;
    for (const char* path : {Constants::OBJ_PATH_FIRS, Constants::OBJ_PATH_FIR2S, Constants::OBJ_PATH_TREE1S,
                             Constants::OBJ_PATH_TREE2S}) {
        GameObject* kind = GameObject::Find(path);
        if (!kind) continue;
        for (Transform* tree : kind->transform().children()) {
            bool any = false;
            Bounds box;
            for (MeshRenderer* r : tree->gameObject().GetComponentsInChildren<MeshRenderer>()) {
                if (any) box.Encapsulate(r->bounds());
                else box = r->bounds();
                any = true;
            }
            if (any) boxes.push_back(box);
        }
    }
    return boxes;
}

// The level-1 tour, flown over every shipped level: from the playing view over the level to its
// exit and back, the camera stays over the level (no further back than the playing view at the
// start) and no tree stands right in front of its lens.
TEST(LevelTour, EveryLevelsTourStaysOverTheLevelAndNeverLooksIntoATree) {
    constexpr float kNear = 4.0f;   // what fills the view when it stands this close ahead
    for (int level = 1; level <= 50; ++level) {
        LevelPlay game(level);
        ASSERT_TRUE(game.built) << level;
        const Bounds box = WallBox();
        const std::vector<Bounds> trees = TreeBoxes();
        // Behind the back wall only as far as the playing view at the start, give or take the
        // follow's settling there.
        const float back = std::min(box.min().z, game.fly->initialPosition.z) - 0.5f;
        game.fly->ShowTarget();
        int outside = 0, intoTree = 0;
        std::string firstOutside, firstTree;
        // To the end of the flight back down to the playing view.
        for (int frame = 0; frame < 400 && !(game.fly->follow && game.fly->positionReady); ++frame) {
            game.Step();
            const Transform& cam = game.mainCamera->transform();
            const glm::vec3 p = cam.position();
            if (p.x < box.min().x || p.x > box.max().x || p.z < back || p.z > box.max().z) {
                if (!outside++) firstOutside = "off the level at " + std::to_string(p.x) + ", " + std::to_string(p.z) + " on frame " + std::to_string(frame);
            }
            for (const Bounds& tree : trees)
                if (kit::SegmentCrossesBox(p, p + cam.forward() * kNear, tree)) {
                    if (!intoTree++)
                        firstTree = "into the tree at " + std::to_string(tree.center.x) + ", " +
                                 std::to_string(tree.center.z) + " from " + std::to_string(p.x) + ", " +
                                 std::to_string(p.y) + ", " + std::to_string(p.z) + " on frame " + std::to_string(frame);
                    break;
                }
        }
        EXPECT_TRUE(game.fly->follow) << "level " << level << ": the tour never ended";
        EXPECT_EQ(outside, 0) << "level " << level << ": " << firstOutside;
        EXPECT_EQ(intoTree, 0) << "level " << level << ": " << firstTree;
        // The tour ends at the playing view again.
        EXPECT_TRUE(game.fly->positionReady) << level;
        EXPECT_LT(glm::distance(game.mainCamera->transform().position(), game.fly->initialPosition), 0.5f) << level;
    }
}

// Every swamp, pond and river of every shipped level meets the ground in a band of shore: just
// outside each side of every water surface there is either more water or the shore.
TEST(LevelShore, EveryWaterOfEveryLevelMeetsTheGroundInAShore) {
    int levelsWithWater = 0;
    for (int level = 1; level <= 50; ++level) {
        LevelPlay game(level);
        ASSERT_TRUE(game.built) << level;
        std::vector<Bounds> water;
        for (const char* path : {Constants::OBJ_PATH_RIVERS, Constants::OBJ_PATH_SWAMPS, Constants::OBJ_PATH_WATERS})
            if (GameObject* kind = GameObject::Find(path))
                for (MeshRenderer* r : kind->GetComponentsInChildren<MeshRenderer>())
                    if (r->gameObject().name() == "Surface") water.push_back(r->bounds());
        GameObject* shoreObject = GameObject::Find("Shore");
        if (water.empty()) {
            EXPECT_EQ(shoreObject, nullptr) << "level " << level << " has a shore and no water";
            continue;
        }
        ++levelsWithWater;
        ASSERT_NE(shoreObject, nullptr) << "level " << level;
        const MeshRenderer* shore = shoreObject->GetComponent<MeshRenderer>();
        ASSERT_TRUE(shore && shore->sharedMesh()) << level;
        const Mesh& mesh = *shore->sharedMesh();
        const glm::mat4 toWorld = shoreObject->transform().localToWorldMatrix();
        auto covered = [&](glm::vec2 p) {
            const auto& v = mesh.vertices();
            const auto& t = mesh.triangles();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                glm::vec2 q[3];
                for (int k = 0; k < 3; ++k) {
                    const glm::vec3 w = glm::vec3(toWorld * glm::vec4(v[t[i + k]], 1.0f));
                    q[k] = {w.x, w.z};
                }
                auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
                    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                };
                const float d0 = side(q[0], q[1], p), d1 = side(q[1], q[2], p), d2 = side(q[2], q[0], p);
                if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
            }
            return false;
        };
        auto wet = [&](glm::vec2 p) {
            for (const Bounds& b : water)
                if (p.x > b.min().x && p.x < b.max().x && p.y > b.min().z && p.y < b.max().z) return true;
            return false;
        };
        for (const Bounds& b : water) {
            const glm::vec2 c{b.center.x, b.center.z}, e{b.extents.x + 0.3f, b.extents.z + 0.3f};
            for (glm::vec2 p : {c + glm::vec2(e.x, 0.0f), c - glm::vec2(e.x, 0.0f), c + glm::vec2(0.0f, e.y),
                                c - glm::vec2(0.0f, e.y)})
                EXPECT_TRUE(wet(p) || covered(p))
                    << "level " << level << ": the water at " << c.x << ", " << c.y << " has no shore at " << p.x
                    << ", " << p.y;
        }
    }
    EXPECT_GE(levelsWithWater, 20);
}

// The pause menu as a player opens it in play, with a tap on the pause button: every caption and
// toggle label reads on its ground and every widget sits inside the panel.
TEST(LevelPauseLook, ThePauseMenusTextsReadOnTheirGroundAndEveryWidgetSitsInsideThePanel) {
    LevelPlay game(2);
    ASSERT_TRUE(game.built);
    ASSERT_TRUE(game.StartPlay());
    game.TapOn("LevelCanvas/PauseButton");
    GameObject* menu = GameObject::Find("PauseCanvas/PauseMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(game.StepUntil([menu] { return menu->activeInHierarchy(); }, 60));
    game.Step(2);
    EXPECT_GE(kit::ExpectPanelReads(*menu, *GameObject::Find("PauseCanvas/PauseMenu/ControlBoard")), 12);
}

}  // namespace
}  // namespace mt::test
