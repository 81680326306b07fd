/*
 * Drives a swipe pad, a sideways-scrolling orthographic map camera and a top-down level camera in
 * a headless world, and checks where they end up. A swipe becomes a unit direction in the pad,
 * which GetDirection smooths per read, and the cameras turn its sideways part into movement
 * against the finger, held between limits. The pad test feeds pointer events, while the camera
 * tests write pad->direction themselves and skip the input path. Progress, border position and
 * iteration budget take effect when a scene opens or a camera is activated, so tests set them
 * first and step the world afterwards.
 */
#include <gtest/gtest.h>

#include "cameras/CameraController.h"
#include "cameras/CameraTemplates.h"
#include "cameras/MapCamera.h"
#include "cameras/SimpleTouchPad.h"
#include "core/CoreWorld.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GeometryUtility.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace mt;

namespace {

constexpr float kStep = 0.02f;

// ---------------------------------------------------------------- swipe pad

TEST(SimpleTouchPad, FollowsOneFingerFromWhereItWentDown) {
    kit::HeadlessWorld world(kStep);
    SimpleTouchPad* pad = nullptr;
    world.Open("S", [&](Scene& scene) {
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        pad = &BuildSwipePad(canvas, 2.0f);
    });
    EXPECT_FALSE(pad->touched);
    EXPECT_EQ(pad->direction, glm::vec2(0.0f));

    // Pointer events are followed by a Step before the pad is checked, so that a frame has run in
    // which it can take them in. The move below is (30, 40) from the touch-down point, with length
    // 50, which gives the unit direction (0.6, 0.8).
    InputFeed::PointerDown(7, glm::vec2(100, 100));
    world.Step();
    EXPECT_TRUE(pad->touched);
    EXPECT_EQ(pad->pointerID, 7);
    InputFeed::PointerMove(7, glm::vec2(130, 140));
    world.Step();
    EXPECT_NEAR(pad->direction.x, 0.6f, 1e-5f);
    EXPECT_NEAR(pad->direction.y, 0.8f, 1e-5f);

    // A second finger neither takes over nor moves the origin.
    InputFeed::PointerDown(8, glm::vec2(600, 300));
    world.Step();
    InputFeed::PointerMove(8, glm::vec2(500, 300));
    world.Step();
    InputFeed::PointerUp(8, glm::vec2(500, 300));
    world.Step();
    EXPECT_TRUE(pad->touched);
    EXPECT_EQ(pad->origin, glm::vec2(100, 100));
    EXPECT_NEAR(pad->direction.x, 0.6f, 1e-5f);

    // Dragging back past the origin points the other way: the origin is the touch-down point.
    InputFeed::PointerMove(7, glm::vec2(40, 100));
    // Measured from the origin, (40 - 100, 0) is purely leftward, giving x = -1. Measured from the
    // finger's last place at (130, 140), it would be (-90, -40) and x about -0.91, so this check
    // tells the two rules apart.
    world.Step();
    EXPECT_NEAR(pad->direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(pad->GetDirection().x, -1.0f, 1e-5f);

    InputFeed::PointerUp(7, glm::vec2(40, 100));
    world.Step();
    // Lifting the tracked finger has to clear the direction as well as the flag; a direction left
    // over would keep a camera panning with no finger down.
    EXPECT_FALSE(pad->touched);
    EXPECT_EQ(pad->direction, glm::vec2(0.0f));
}

// The reported value moves toward direction by at most smoothing per call, starting at zero: 0.25,
// 0.5, then back through 0.25 to 0 once the target is zero. It depends on the number of reads and
// not on time, so an extra reader of the same pad would speed it up.
TEST(SimpleTouchPad, ReportedDirectionMovesBySmoothingPerRead) {
    SimpleTouchPad pad;
    pad.smoothing = 0.25f;
    pad.direction = glm::vec2(1.0f, 0.0f);
    EXPECT_NEAR(pad.GetDirection().x, 0.25f, 1e-6f);
    EXPECT_NEAR(pad.GetDirection().x, 0.5f, 1e-6f);
    pad.direction = glm::vec2(0.0f, 0.0f);
    EXPECT_NEAR(pad.GetDirection().x, 0.25f, 1e-6f);
    EXPECT_NEAR(pad.GetDirection().x, 0.0f, 1e-6f);
    EXPECT_EQ(pad.GetDirection(), glm::vec2(0.0f));

    pad.smoothing = 0.0f;   // never changes
    pad.direction = glm::vec2(0.0f, 1.0f);
    EXPECT_EQ(pad.GetDirection(), glm::vec2(0.0f));
}

// ---------------------------------------------------------------- map scene camera

// An orthographic camera (size 5, 1280 x 720: 8.89 units either side) at x = 0 over a row of
// 50 markers one unit wide at x = 0, 2, 4, ...; the picture's left border is marked at x = -7.
struct MapScene {
    CameraController* ctrl = nullptr;
    SimpleTouchPad* pad = nullptr;
    GameObject* endText = nullptr;
    // Build reads this while the scene opens, so a test that wants another border sets it before
    // OpenMap. With the camera at x = 0 the view's left edge is at -8.89, which leaves -7 in view
    // and -20 outside it.
    float borderX = -7.0f;

    void Build(Scene& scene) {
        GameObject& points = scene.CreateObject("LevelPoints");
        // Level n's marker has index n - 1 and so x = 2n - 2; the expected right edges in the
        // cases below rest on this spacing and on the box being one unit wide.
        for (int i = 0; i < 50; ++i) {
            GameObject& m = GameObject::Create("Level" + std::to_string(i + 1), &points.transform());
            m.transform().SetPosition(glm::vec3(2.0f * float(i), 0.0f, 0.0f));
            m.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(glm::vec4(1.0f)));
        }
        GameObject& border = scene.CreateObject("Border");
        border.SetTag("CameraInvisible");
        border.transform().SetPosition(glm::vec3(borderX, 0.0f, 0.0f));
        endText = &scene.CreateObject("MapEndText");
        pad = &scene.CreateObject("Pad").AddComponent<SimpleTouchPad>();
        // Direction components lie between -1 and 1, so the largest possible change is 2 and a
        // single read reaches it. The pan tests then measure the camera's own movement without any
        // lag from the pad.
        pad->smoothing = 2.0f;   // reads the swipe at once

        GameObject& cam = BuildMapSceneCamera(scene, 5.0f);
        cam.transform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        ctrl = cam.GetComponent<CameraController>();
        // These references are set inside the Open callback because the limits and the starting
        // view are already worked out when Open returns.
        ctrl->touchPad = pad;
        ctrl->levelPoints = &points;
        ctrl->mapEndText = endText;
    }
    float x() const { return ctrl->transform().position().x; }
};

// Where the border just leaves the view on the left.
constexpr float kLeftLimit = -7.0f + 5.0f * 1280.0f / 720.0f;

// Opens the menu first to get the GameManager, whose progress fields the tests fill in before
// calling OpenMap. The map scene is held here by value, so references returned by OpenMap stay
// valid as long as this world; the pointers inside it are set only once Build has run.
class MapWorld : public test::CoreWorld {
public:
    MapWorld() {
        SetFrameSeconds(kStep);
        gm = &OpenMenu();
    }
    MapScene& OpenMap() {
        Open("Map", [this](Scene& scene) { map.Build(scene); });
        return map;
    }
    GameManager* gm = nullptr;
    MapScene map;
};

// One state of progress and the view it should give. The highest unlocked level sets the right
// limit, while the current level sets where the camera starts.
struct StartCase {
    const char* name;
    int currLevel;
    int maxUnlockedLevel;
    bool mapEndReached;
    float rightMaxPoint;
    float startX;
    bool endTextShown;
};

class MapStart : public ::testing::TestWithParam<StartCase> {};

// For current level 15 of 20 unlocked, the right limit is 38 - 10 + 2.5 = 30.5 and the start is 28
// - 10 + 2.5 = 20.5. With 3 unlocked the limit is still that of level 10, 18 - 10 + 2.5 = 10.5.
// Level 10 itself starts at the left limit although its own edge is at 10.5, so the switch depends
// on the level number.
TEST_P(MapStart, LimitsAndStartingView) {
    const StartCase c = GetParam();
    MapWorld world;
    world.gm->currLevel = c.currLevel;
    world.gm->maxUnlockedLevel = c.maxUnlockedLevel;
    world.gm->mapEndReached = c.mapEndReached;
    MapScene& s = world.OpenMap();
    EXPECT_NEAR(s.ctrl->leftPosition, kLeftLimit, 1e-3f) << c.name;
    EXPECT_NEAR(s.ctrl->rightMaxPoint, c.rightMaxPoint, 1e-4f) << c.name;
    EXPECT_NEAR(s.x(), c.startX, 1e-3f) << c.name;
    EXPECT_EQ(s.endText->activeSelf(), c.endTextShown) << c.name;
}

// Right edge of level n's marker: its x (2n - 2) - 2 x 5 + width 1 x (2.5, or 8 at the map's end).
INSTANTIATE_TEST_SUITE_P(
    Cases, MapStart,
    ::testing::Values(StartCase{"few levels: still level 10's edge", 3, 3, false, 10.5f, kLeftLimit, false},
                      StartCase{"level 10 starts at the left", 10, 30, false, 50.5f, kLeftLimit, false},
                      StartCase{"level 11 starts at its edge", 11, 30, false, 50.5f, 12.5f, false},
                      StartCase{"current beyond the first screen", 15, 20, false, 30.5f, 20.5f, false},
                      StartCase{"map end: wider edges, text at the end", 50, 50, true, 96.0f, 96.0f, true},
                      StartCase{"map end, viewed from the start", 5, 50, true, 96.0f, kLeftLimit, false}));

TEST(CameraController, StaysWhereItIsWhenTheBorderIsOutOfView) {
    MapWorld world;
    world.map.borderX = -20.0f;
    MapScene& s = world.OpenMap();
    // Compared exactly, since a border that can't be seen must not move the camera at all from the
    // x = 0 that Build gave it.
    EXPECT_EQ(s.x(), 0.0f);
    EXPECT_EQ(s.ctrl->leftPosition, 0.0f);
}

TEST(CameraController, PansWithHorizontalSwipesWithinItsLimits) {
    MapWorld world;
    // Being on the last unlocked level puts the camera on the right limit from the start: 38 - 10
    // + 2.5 = 30.5.
    world.gm->currLevel = 20;
    world.gm->maxUnlockedLevel = 20;
    MapScene& s = world.OpenMap();
    const float right = s.ctrl->rightMaxPoint;
    ASSERT_EQ(s.x(), right);

    // At the right limit a leftward swipe changes nothing, nor does a vertical one anywhere.
    s.pad->direction = glm::vec2(-1.0f, 0.0f);
    world.StepPhysics(10);
    EXPECT_EQ(s.x(), right);
    // The sideways part points right, which would take the view left and away from the limit.
    // Staying put therefore shows that a mostly vertical swipe is ignored, not that the limit
    // stopped it.
    s.pad->direction = glm::normalize(glm::vec2(0.4f, 1.0f));
    world.StepPhysics(10);
    EXPECT_EQ(s.x(), right);

    // The finger moving right takes the view left, one smoothed fifth of a unit per step.
    s.pad->direction = glm::vec2(1.0f, 0.0f);
    world.StepPhysics(1);
    EXPECT_NEAR(s.x(), right - 0.2f, 1e-4f);
    // The limits are 30.5 - 1.89 = 28.6 units apart, about 143 steps at a full 0.2, so 400 leave
    // room for a slower approach at the end. The check may fall short by 1e-3 but allows no
    // overshoot.
    world.StepPhysics(400);
    EXPECT_NEAR(s.x(), s.ctrl->leftPosition, 1e-3f);
    EXPECT_GE(s.x(), s.ctrl->leftPosition);
    // At the left limit it ignores further rightward swipes.
    glm::vec3 p = s.ctrl->transform().position();
    // The pan may stop a hair short of the limit, so the camera is put exactly on it; only then
    // can the next check demand that nothing moves.
    p.x = s.ctrl->leftPosition;
    s.ctrl->transform().SetPosition(p);
    world.StepPhysics(5);
    EXPECT_EQ(s.x(), s.ctrl->leftPosition);

    s.pad->direction = glm::vec2(-1.0f, 0.0f);
    world.StepPhysics(600);
    EXPECT_LE(s.x(), right);
    EXPECT_NEAR(s.x(), right, 1e-3f);
    EXPECT_FALSE(s.endText->activeSelf());   // never without the map's end reached
}

TEST(CameraController, EndTextFollowsTheViewAtTheMapsEnd) {
    MapWorld world;
    world.gm->currLevel = 50;
    world.gm->maxUnlockedLevel = 50;
    world.gm->mapEndReached = true;
    MapScene& s = world.OpenMap();
    ASSERT_TRUE(s.endText->activeSelf());

    s.pad->direction = glm::vec2(1.0f, 0.0f);
    world.StepPhysics(2);   // 0.36 units back: still within 0.5
    EXPECT_TRUE(s.endText->activeSelf());
    // Two more steps have to add over 0.14 units to pass the 0.5 at which the text goes away. The
    // distance is asserted first, so that a hidden text is tied to having really moved that far.
    world.StepPhysics(2);
    EXPECT_GT(std::abs(s.x() - s.ctrl->rightMaxPoint), 0.5f);
    EXPECT_FALSE(s.endText->activeSelf());

    s.pad->direction = glm::vec2(-1.0f, 0.0f);
    world.StepPhysics(20);
    EXPECT_TRUE(s.endText->activeSelf());
}

TEST(CameraController, MovesAlongItsOwnAxes) {
    kit::HeadlessWorld world(kStep);
    CameraController* c = nullptr;
    world.Open("S", [&](Scene& scene) {
        GameObject& cam = scene.CreateObject("Cam");
        cam.transform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));   // looking along +x
        c = &cam.AddComponent<CameraController>();
    });
    auto pos = [&] { return c->transform().position(); };
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-4f; };
    // Turned 90 degrees about y, the camera has +x as forward and -z as right. Moves are undone
    // before the next kind is tried, so the expected points count from the origin; the last call
    // starts at z = 1 and ends at 1 - 2 = -1.
    c->MoveRight(2.0f);
    EXPECT_TRUE(near(pos(), glm::vec3(0, 0, -2)));
    c->MoveLeft(2.0f);
    c->MoveForward(3.0f);
    EXPECT_TRUE(near(pos(), glm::vec3(3, 0, 0)));
    c->MoveBackward(3.0f);
    c->MoveSide(1.0f);   // left
    EXPECT_TRUE(near(pos(), glm::vec3(0, 0, 1)));
    c->MoveSide(-2.0f);
    EXPECT_TRUE(near(pos(), glm::vec3(0, 0, -1)));
}

// ---------------------------------------------------------------- level map camera

// A level 100 wide (walls at x = -40 and 40) and 40 deep (bottom wall at z = -20) seen from a
// camera looking straight down from 5 units up.
struct LevelMapScene {
    GameObject* cam = nullptr;
    MapCamera* map = nullptr;
    GameObject* player = nullptr;
    SimpleTouchPad* pad = nullptr;
    // Copied into the camera by Build, so a change has effect only when made before the scene
    // opens.
    int maxIterations = 500;

    static BoxCollider& Wall(const char* name, glm::vec3 center, glm::vec3 size) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(center);
        BoxCollider& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    void Build(Scene& scene) {
        player = &scene.CreateObject("Player");
        player->transform().SetPosition(glm::vec3(2.0f, 0.5f, 0.0f));
        pad = &scene.CreateObject("Pad").AddComponent<SimpleTouchPad>();
        pad->smoothing = 2.0f;
        cam = &BuildLevelMapCamera(scene);
        cam->transform().SetPosition(glm::vec3(0.0f, 5.0f, 0.0f));
        cam->transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
        map = cam->GetComponent<MapCamera>();
        // The search for height and limits runs when the camera object is activated and tests
        // these walls against the view, so they must be assigned before the first SetActive(true).
        map->wallDownCollider = &Wall("WallDown", glm::vec3(0, 1, -20), glm::vec3(100, 2, 1));
        map->wallLeftCollider = &Wall("WallLeft", glm::vec3(-40, 1, 0), glm::vec3(1, 2, 100));
        map->wallRightCollider = &Wall("WallRight", glm::vec3(40, 1, 0), glm::vec3(1, 2, 100));
        map->player = player;
        map->touchPad = pad;
        map->maxIterations = maxIterations;
    }
    // Answers whether the collider's bounds would touch the view from camPos, keeping the camera's
    // rotation. Although const, it moves the real camera for the test and has to put it back,
    // since callers go on to compare pos() and reopen the camera from where it stands.
    bool Sees(const Collider* c, glm::vec3 camPos) const {
        const glm::vec3 keep = cam->transform().position();
        cam->transform().SetPosition(camPos);
        const bool seen = GeometryUtility::TestPlanesAABB(
            GeometryUtility::CalculateFrustumPlanes(cam->GetComponent<Camera>()->viewProjectionMatrix()), c->bounds());
        cam->transform().SetPosition(keep);
        return seen;
    }
    glm::vec3 pos() const { return cam->transform().position(); }
};

TEST(MapCamera, FindsItsHeightAndLimitsOnceAndCentresOnThePlayer) {
    kit::HeadlessWorld world(kStep);
    LevelMapScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.cam->SetActive(true);
    ASSERT_TRUE(s.map->yCalculated && s.map->leftXCalculated && s.map->rightXCalculated);

    // Each limit is the first step at which its wall comes into view.
    const float y = s.pos().y;
    EXPECT_GT(y, 5.0f);
    EXPECT_TRUE(s.Sees(s.map->wallDownCollider, glm::vec3(0, y, 0)));
    // Half a unit is one search step, so seeing the wall here but not one step lower proves that
    // the search stopped at the first fit. The side limits are checked the same way at this
    // height, because a higher camera sees more and would meet the side walls sooner.
    EXPECT_FALSE(s.Sees(s.map->wallDownCollider, glm::vec3(0, y - 0.5f, 0)));
    EXPECT_LT(s.map->minX, 0.0f);
    EXPECT_TRUE(s.Sees(s.map->wallLeftCollider, glm::vec3(s.map->minX, y, 0)));
    EXPECT_FALSE(s.Sees(s.map->wallLeftCollider, glm::vec3(s.map->minX + 0.5f, y, 0)));
    EXPECT_GT(s.map->maxX, 0.0f);
    EXPECT_TRUE(s.Sees(s.map->wallRightCollider, glm::vec3(s.map->maxX, y, 0)));
    EXPECT_FALSE(s.Sees(s.map->wallRightCollider, glm::vec3(s.map->maxX - 0.5f, y, 0)));
    EXPECT_EQ(s.pos().x, 2.0f);

    // Opened again later: only centred on the player's new place, within the limits found.
    const float minX = s.map->minX, maxX = s.map->maxX;
    s.cam->SetActive(false);
    s.player->transform().SetPosition(glm::vec3(-100.0f, 0.5f, 3.0f));
    s.cam->SetActive(true);
    // The player at x = -100 is clamped to the left limit. Its z of 3 is not followed: the camera
    // keeps z = 0 and the height found on the first opening.
    EXPECT_EQ(s.pos(), glm::vec3(minX, y, 0.0f));
    EXPECT_EQ(s.map->maxX, maxX);
    s.cam->SetActive(false);
    s.player->transform().SetPosition(glm::vec3(100.0f, 0.5f, 3.0f));
    s.cam->SetActive(true);
    EXPECT_EQ(s.pos(), glm::vec3(maxX, y, 0.0f));
}

TEST(MapCamera, ASearchThatRunsOutGoesOnFromThereNextTime) {
    kit::HeadlessWorld world(kStep);
    LevelMapScene s;
    s.maxIterations = 10;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.cam->SetActive(true);
    EXPECT_FALSE(s.map->yCalculated);
    // Ten steps of 0.5 raise the camera from 5 to 10 without the bottom wall coming into view. The
    // second activation goes on to 15; a search that started afresh would end at 10 again.
    EXPECT_FLOAT_EQ(s.pos().y, 10.0f);
    s.cam->SetActive(false);
    s.cam->SetActive(true);
    EXPECT_FALSE(s.map->yCalculated);
    EXPECT_FLOAT_EQ(s.pos().y, 15.0f);
}

TEST(MapCamera, PansOnRealTimeWhileTheGameIsPaused) {
    kit::HeadlessWorld world(kStep);
    LevelMapScene s;
    world.Open("Level", [&](Scene& scene) { s.Build(scene); });
    s.cam->SetActive(true);
    world.SetTimeScale(0.0f);
    const float start = s.pos().x;

    // The sideways part points left and would move the view right, where there is still room, so
    // an unchanged x shows that the mostly vertical swipe was ignored.
    s.pad->direction = glm::normalize(glm::vec2(-0.3f, 1.0f));   // mostly vertical
    world.Step(10);
    EXPECT_EQ(s.pos().x, start);

    s.pad->direction = glm::vec2(-1.0f, 0.0f);   // finger to the left: the view goes right
    world.Step(1);
    EXPECT_NEAR(s.pos().x, start + 20.0f * kStep, 1e-4f);
    // At 0.4 units a frame, 300 frames allow 120 units, more than the 80 between the side walls,
    // so the limit must be what stops the camera. The way back gets twice as many.
    world.Step(300);
    EXPECT_NEAR(s.pos().x, s.map->maxX, 1e-3f);
    EXPECT_LE(s.pos().x, s.map->maxX);

    s.pad->direction = glm::vec2(1.0f, 0.0f);
    world.Step(600);
    EXPECT_NEAR(s.pos().x, s.map->minX, 1e-3f);
    EXPECT_GE(s.pos().x, s.map->minX);
    world.SetTimeScale(1.0f);
}

}  // namespace
