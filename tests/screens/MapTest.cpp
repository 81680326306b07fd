/*
 * Drives the map screen on a scene built in code and reads the results from the markers, the
 * captions and the scene that loads next. MapWorld::Build writes the player's progress first, then
 * opens the scene and steps once, so the screen starts from that progress. The tests then either
 * send pointer and key events through InputFeed or call the markers and the controller directly.
 * Percent captions are read only while the map is still the active scene.
 */
#include <gtest/gtest.h>

#include "ScreensWorld.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "screens/LevelClicker.h"
#include "screens/MapController.h"
#include "screens/TextMesh.h"

namespace mt::test {
namespace {

// A strip of markers two units apart on y = 0, an empty first child, a marker numbered 51 and
// one more after it; an orthographic camera over levels 1 to 5.
struct MapWorld : ScreensWorld {
    MapController* map = nullptr;
    std::vector<LevelClicker*> markers;   // index = level - 1; [50] is 51, [51] is 52
    GameObject* cursor = nullptr;
    GameObject* panel = nullptr;
    ui::Text* percent = nullptr;
    ui::Text* continueText = nullptr;
    GameObject* mapEnd = nullptr;
    Camera* camera = nullptr;

    // The progress callback runs after the unlocked level is set and before the scene opens, since
    // the markers are set up from both. Call this once per world: markers is only ever appended
    // to, so a second call would leave Level(n) pointing at the first scene's markers.
    void Build(int maxUnlocked, std::function<void()> progress = {}) {
        GM->maxUnlockedLevel = maxUnlocked;
        if (progress) progress();
        Open("Map", [&](Scene& scene) {
            GameObject& gc = scene.CreateObject("Controller");
            gc.SetTag("GameController");
            gc.AddComponent<HashIDs>();
            map = &gc.AddComponent<MapController>();
            auto quad = Mesh::Box(glm::vec3(1.0f, 1.0f, 0.1f));
            auto star = [&](const char* name) {
                // The star's width of 0.5 is the s used in the star placement test.
                GameObject& t = scene.CreateTemplate(name);
                t.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.5f, 0.5f, 0.01f)), Material::Create(glm::vec4(1)));
                return &t;
            };
            map->fullStar = star("FullStar");
            map->emptyStar = star("EmptyStar");
            panel = &scene.CreateObject("Preload");
            panel->SetActive(false);
            map->preloadPanel = panel;
            percent = &Caption(scene, "Percent", panel);
            map->preloadText = percent;
            continueText = &Caption(scene, "ToBeContinued");
            map->continueText = continueText;
            map->loadingText = &Caption(scene, "Loading", panel);
            mapEnd = &scene.CreateObject("MapEnd");
            // Hidden at the start, so finding it active later means that the controller showed it.
            mapEnd->SetActive(false);
            map->mapEnd = mapEnd;

            cursor = &scene.CreateObject("Cursor");
            cursor->SetTag("Cursor");
            cursor->transform().SetPosition({0, 0, -0.2f});
            // The cursor's offsets follow from this size: over level 1 at the origin it stands at
            // x = -0.1 * 1 = -0.1 and y = 0.4 * 1.25 = 0.5.
            cursor->AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(1.0f, 1.25f, 0.01f)), Material::Create(glm::vec4(1)));

            GameObject& points = scene.CreateObject("LevelPoints");
            map->levelPoints = &points;
            // This child carries no LevelClicker, so a walk over the children of LevelPoints meets
            // something other than a marker first.
            scene.CreateObject("Decoration").transform().SetParent(&points.transform());
            auto controller = std::make_shared<AnimatorController>("marker");
            controller->AddBool("Selected");
            controller->AddState("Idle");
            for (int level = 1; level <= 52; ++level) {
                GameObject& m = scene.CreateObject("Level" + std::to_string(level));
                m.transform().SetParent(&points.transform());
                m.transform().SetPosition({2.0f * float(level - 1), 0, 0});
                m.AddComponent<MeshRenderer>(quad, Material::Create(glm::vec4(1)));
                m.AddComponent<BoxCollider>().size = glm::vec3(1.0f, 1.0f, 0.1f);
                m.AddComponent<Animator>(controller);
                GameObject& lock = scene.CreateObject("Lock");
                lock.transform().SetParent(&m.transform());
                // Locks start hidden, so an active lock was switched on by the screen, and a
                // hidden one on a locked level shows that its marker was not visited.
                lock.SetActive(false);
                for (const char* n : {"Number", "Shadow"}) {
                    GameObject& t = scene.CreateObject(n);
                    t.transform().SetParent(&m.transform(), false);
                    t.AddComponent<TextMesh>();
                }
                auto& clicker = m.AddComponent<LevelClicker>();
                clicker.levelNumber = level;
                clicker.mapLock = &lock;
                markers.push_back(&clicker);
            }
            GameObject& cam = scene.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            // x = 4 is the place of level 3, the middle of levels 1 to 5. Level 2, the marker
            // tapped through the screen, therefore stays in view.
            cam.transform().SetPosition({4, 0, -10});
            camera = &cam.AddComponent<Camera>();
            camera->orthographic = true;
            camera->orthographicSize = 3.0f;
        });
        Step();
    }
    // Takes the level number counted from 1, valid from 1 to 52 once Build has run; there is no
    // range check.
    LevelClicker& Level(int n) { return *markers[std::size_t(n - 1)]; }
    // Stars are recognised by the start of their name, so a suffix on a copy's name does not
    // matter. A reverse search from position 0 can match only at index 0, which makes it a test
    // for a prefix.
    int StarsUnder(int n, bool full) {
        int count = 0;
        for (Transform* c : Level(n).transform().children())
            if (c->gameObject().name().rfind(full ? "FullStar" : "EmptyStar", 0) == 0) ++count;
        return count;
    }
    // Press and release fall in separate frames, so the input code sees both. The drag is in
    // screen units and moves only the release point, which turns the tap into a swipe.
    void TapAt(glm::vec3 world, glm::vec2 drag = glm::vec2(0.0f)) {
        glm::vec2 p = glm::vec2(camera->WorldToScreenPoint(world));
        InputFeed::PointerDown(0, p);
        Step();
        InputFeed::PointerUp(0, p + drag);
        Step();
    }
};

TEST(MapScreen, OnlyUnlockedLevelsShowNumbersAndTakeTaps) {
    MapWorld w;
    w.Build(1);
    EXPECT_EQ(w.Level(1).textMesh->text, "1");
    EXPECT_EQ(w.Level(1).textMeshShadow->text, "1");
    EXPECT_TRUE(w.Level(1).selected);
    // Stops at 50 because the markers numbered 51 and 52 follow other rules, checked below.
    for (int n = 2; n <= 50; ++n) {
        EXPECT_FALSE(w.Level(n).available) << n;
        EXPECT_TRUE(w.Level(n).mapLock->activeSelf()) << n;
        EXPECT_EQ(w.Level(n).textMesh->text, "") << n;
    }
    // The marker numbered 51 is hidden and ends the pass; the one after it is never visited.
    EXPECT_FALSE(w.markers[50]->gameObject().activeSelf());
    EXPECT_FALSE(w.markers[51]->mapLock->activeSelf());
    // Two ways to reach a locked level: calling the marker directly, which skips the hit test, and
    // tapping on the screen. Neither may move the selection from level 1.
    w.Level(3).Tapped();
    w.TapAt(w.Level(2).transform().position());
    EXPECT_EQ(w.GM->currLevel, 1);
    EXPECT_TRUE(w.Level(1).selected);
    EXPECT_FALSE(w.Level(2).selected);
}

TEST(MapScreen, StarsForPlayedLevelsOnlyAndTheirPlaces) {
    MapWorld w;
    w.Build(4, [] {
        // Level 1: three stars, 2: none earned but played, 3: one star, 4: never finished.
        int stars[3] = {3, 0, 1};
        // The index is the level less one. Entry 1 has a total of 30 and no stars, so level 2
        // counts as played and shows three empty stars, while level 4 gets no total and must show
        // none of either kind.
        for (int i = 0; i < 3; ++i) {
            GameManager::levelInfo[std::size_t(i)].setTotalScore(30);
            GameManager::levelInfo[std::size_t(i)].setStarsCount(stars[i]);
        }
    });
    EXPECT_EQ(w.StarsUnder(1, true), 3);
    EXPECT_EQ(w.StarsUnder(1, false), 0);
    EXPECT_EQ(w.StarsUnder(2, true), 0);
    EXPECT_EQ(w.StarsUnder(2, false), 3);
    EXPECT_EQ(w.StarsUnder(3, true), 1);
    EXPECT_EQ(w.StarsUnder(3, false), 2);
    EXPECT_EQ(w.Level(4).transform().childCount(), 3u) << "lock and the two texts only";

    // Star width s = 0.5 at the marker p = (2, 0): (p.x - s, -0.7 s), (p.x - 0.2 s, -s), (p.x + 0.6 s, -0.7 s).
    std::vector<glm::vec3> places;
    for (Transform* c : w.Level(2).transform().children())
        if (c->gameObject().name().rfind("EmptyStar", 0) == 0) places.push_back(c->position());
    // The comparison below indexes three places, so a different count has to stop the test here.
    // It also relies on the stars being children in the order left, middle, right.
    ASSERT_EQ(places.size(), 3u);
    // With s = 0.5 the x values are 2 - 0.5 = 1.5, 2 - 0.1 = 1.9 and 2 + 0.3 = 2.3, and the y
    // values -0.35, -0.5 and -0.35.
    const glm::vec3 expected[3] = {{1.5f, -0.35f, -0.05f}, {1.9f, -0.5f, -0.05f}, {2.3f, -0.35f, -0.05f}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(places[std::size_t(i)][k], expected[i][k], 1e-4f) << i << "," << k;
}

TEST(MapScreen, TappingMovesTheCursorAndPlayLoadsTheLevelOrTheComics) {
    MapWorld w;
    w.Build(10);
    LevelClicker& two = w.Level(2);
    // Cursor at (marker x - 0.1 w, marker y + 0.4 h, own z) with the cursor 1 x 1.25.
    EXPECT_NEAR(w.cursor->transform().position().x, -0.1f, 1e-4f);
    EXPECT_NEAR(w.cursor->transform().position().y, 0.5f, 1e-4f);
    w.TapAt(two.transform().position(), glm::vec2(40, 0));   // a swipe, not a tap
    EXPECT_EQ(w.GM->currLevel, 1);
    w.TapAt(two.transform().position());
    EXPECT_EQ(w.GM->currLevel, 2);
    EXPECT_TRUE(two.selected);
    EXPECT_FALSE(w.Level(1).selected);
    // cursorOwner keeps the marker that held the cursor before this one, here level 1.
    EXPECT_EQ(two.cursorOwner, &w.Level(1));
    EXPECT_NEAR(w.cursor->transform().position().x, 1.9f, 1e-4f);
    EXPECT_NEAR(w.cursor->transform().position().z, -0.2f, 1e-4f);
    EXPECT_TRUE(two.anim->GetBool("Selected"));
    EXPECT_FALSE(w.Level(1).anim->GetBool("Selected"));
    // Build makes no object with this tag, so the screen itself must have created it or moved it
    // under the chosen marker.
    GameObject* virt = GameObject::FindWithTag("VirtCursor");
    ASSERT_NE(virt, nullptr);
    EXPECT_EQ(virt->transform().parent(), &two.transform());

    two.Tapped();   // already holds the cursor
    // Had the second tap been carried out, level 2 would now name itself as the previous holder.
    EXPECT_EQ(two.cursorOwner, &w.Level(1));
    // Called directly because level 7 stands at x = 12, eight units from the camera's centre.
    w.Level(7).Tapped();
    EXPECT_EQ(w.GM->currLevel, 7);
    EXPECT_FALSE(two.selected);
    w.map->PlayButtonClicked();
    EXPECT_FALSE(w.continueText->gameObject().activeSelf());
    EXPECT_TRUE(w.panel->activeSelf());
    ASSERT_TRUE(w.ReachScene("Level"));
    EXPECT_EQ(w.GM->currLevel, 7);
}

TEST(MapScreen, PlayWithLevelOneAlwaysOpensTheComics) {
    // The first round has level 1 unplayed, the second has it finished with two stars. Both must
    // end in the comics, so an earlier result does not skip them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        MapWorld w;
        w.Build(5, [&] {
            if (attempt == 1) {   // level 1 already played once
                GameManager::levelInfo[0].setTotalScore(30);
                GameManager::levelInfo[0].setStarsCount(2);
            }
        });
        w.map->PlayButtonClicked();
        EXPECT_TRUE(w.ReachScene("Comics")) << attempt;
    }
}

TEST(MapScreen, BackKeyLeavesForTheMenuButNotWhileLoading) {
    MapWorld w;
    w.Build(3);
    InputFeed::KeyDown(Key::Back);
    w.Step();
    InputFeed::KeyUp(Key::Back);
    EXPECT_TRUE(w.map->loading);
    auto load = w.map->async;
    ASSERT_TRUE(load);
    EXPECT_EQ(load->sceneName(), "MainMenu");
    InputFeed::KeyDown(Key::Back);
    w.Step();
    InputFeed::KeyUp(Key::Back);
    // The same handle as before means the second press started no other load.
    EXPECT_EQ(w.map->async, load);
    EXPECT_TRUE(w.ReachScene("MainMenu"));
}

TEST(MapScreen, LoadingPercentOnlyRises) {
    MapWorld w;
    w.Build(3);
    struct Reading {
        float progress;
        const char* shown;
    };
    // The last reading falls from 0.9 to 0.7 and the caption must stay at 90 %. Afterwards
    // currProgress holds the latest value, 70, and progress the highest, 90.
    const Reading readings[] = {{0.0f, ""}, {0.5f, "50 %"}, {0.9f, "90 %"}, {0.7f, "90 %"}};
    for (const Reading& r : readings) {
        w.map->ShowProgress(r.progress);
        EXPECT_EQ(w.percent->text, r.shown) << r.progress;
    }
    EXPECT_EQ(w.map->currProgress, 70);
    EXPECT_EQ(w.map->progress, 90);

    // A real load shows whole percent that never go down.
    w.map->progress = 0;
    // progress was still 90 from the readings above; without the reset the real load would show
    // nothing lower than that.
    w.percent->text.clear();
    w.map->BackButtonClicked();
    int last = 0;
    // The 600 frames are only a limit; the loop normally ends when the map is replaced, and that
    // is checked before the caption is touched.
    for (int frame = 0; frame < 600; ++frame) {
        w.Step();
        if (SceneManager::activeSceneName() != "Map") break;
        if (w.percent->text.empty()) continue;
        ASSERT_TRUE(IsPercent(w.percent->text)) << w.percent->text;
        // stoi stops at the space, so "50 %" gives 50.
        int shown = std::stoi(w.percent->text);
        EXPECT_GE(shown, last);
        last = shown;
    }
}

TEST(MapScreen, EndPictureOnlyOnceTheLastLevelIsBeaten) {
    // Level 50 is unlocked in both rounds, so only mapEndReached can decide whether the picture
    // shows. It is set before Build because the screen reads it while starting.
    for (bool reached : {false, true}) {
        MapWorld w;
        w.GM->mapEndReached = reached;
        w.Build(50);
        EXPECT_EQ(w.mapEnd->activeSelf(), reached);
        EXPECT_EQ(w.continueText->text, GameManager::Text(35));
    }
}

}  // namespace
}  // namespace mt::test
