/*
 * Tests how scenes are registered, built and switched, which objects survive a switch, how objects
 * are looked up, and how two engines coexist. Scene functions are registered by name, a load is
 * requested, and the world is stepped until the switch has happened. Background loads are followed
 * through a load object that reports progress and completion, and a module can delay the switch
 * after that.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/engine/Component.h"

using namespace mt;

namespace {

// The persistent-manager pattern: the first one survives scene changes, later ones remove
// themselves on creation.
class Keeper : public Behaviour {
    MT_COMPONENT(Keeper)
public:
    // Shared by every world in the process, so OnDestroy has to clear it before another test can
    // start without a keeper.
    static Keeper* instance;
    int value = 0;
    void Awake() override {
        // A scene built again brings a second Keeper. It removes its whole object and returns
        // early, so the first stays in place.
        if (instance && instance != this) {
            Destroy(&gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        // A duplicate is destroyed as well, and must not clear the pointer to the survivor.
        if (instance == this) instance = nullptr;
    }
};
Keeper* Keeper::instance = nullptr;

// Makes one object that persists and one that belongs to the scene, so a test can see both
// outcomes of a switch.
void MenuScene(SceneBuild& b) {
    GameObject& gm = b.scene().CreateObject("GameManager");
    gm.SetTag("GameController");
    gm.AddComponent<Keeper>();
    b.scene().CreateObject("MenuCanvas");
}

TEST(Scenes, LoadingTheFirstSceneTwiceKeepsOnePersistentObjectWithItsState) {
    kit::HeadlessWorld world;
    SceneManager::Register("MainMenu", MenuScene);
    SceneManager::Register("Map", [](SceneBuild& b) { b.scene().CreateObject("MapCanvas"); });
    SceneManager::LoadScene("MainMenu");
    world.Step();
    ASSERT_NE(Keeper::instance, nullptr);
    // Marks this very instance: a replacement would start again at 0.
    Keeper::instance->value = 7;

    SceneManager::LoadScene("Map");
    world.Step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Map");
    EXPECT_EQ(GameObject::Find("MenuCanvas"), nullptr);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);

    SceneManager::LoadScene("MainMenu");
    world.Step(2);
    // The third build of this scene, after two loads; each later one makes a duplicate manager
    // that must be gone by the count below.
    SceneManager::ReloadScene();
    world.Step(2);
    auto managers = GameObject::FindGameObjectsWithTag("GameController");
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0]->GetComponent<Keeper>(), Keeper::instance);
    EXPECT_EQ(Keeper::instance->value, 7);
    EXPECT_NE(GameObject::Find("MenuCanvas"), nullptr);
}

// Counts its callbacks; a builder marks it to survive before the scene is switched in, as a
// manager found by an early lookup does.
class Woken : public Behaviour {
    MT_COMPONENT(Woken)
public:
    int awakes = 0, enables = 0, starts = 0, updates = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

// Runs once with a direct load and once with a background load, each in a new world, and expects
// the same single waking from both.
TEST(Scenes, AnObjectMarkedToSurviveWhileItsSceneIsBuiltWakesWithThatScene) {
    for (bool background : {false, true}) {
        kit::HeadlessWorld world;
        Handle<Woken> woken;
        SceneManager::Register("Old", [](SceneBuild& b) { b.scene().CreateObject("OldThing"); });
        SceneManager::Register("Menu", [&](SceneBuild& b) {
            GameObject& o = b.scene().CreateObject("Manager");
            woken = &o.AddComponent<Woken>();
            DontDestroyOnLoad(o);
            // Runs after the scene function has returned, so the object is already marked to
            // survive and must still not have woken.
            b.Then([&](Scene&) { EXPECT_EQ(woken->awakes, 0) << "still dormant while the scene is built"; });
        });
        SceneManager::LoadScene("Old");
        world.Step();
        if (background) {
            auto load = SceneManager::LoadSceneAsync("Menu");
            // Limited to 10 frames, so a load that never finishes fails the checks below instead
            // of hanging.
            for (int i = 0; i < 10 && !load->isDone(); ++i) world.Step();
        } else {
            SceneManager::LoadScene("Menu");
        }
        world.Step(2);
        ASSERT_EQ(SceneManager::activeSceneName(), "Menu") << background;
        ASSERT_TRUE(woken) << background;
        EXPECT_EQ(woken->awakes, 1) << background;
        EXPECT_EQ(woken->enables, 1) << background;
        EXPECT_EQ(woken->starts, 1) << background;
        EXPECT_GE(woken->updates, 1) << background;
        // The survivor is its own root and can still be found by name.
        EXPECT_EQ(&woken->gameObject().transform().root().gameObject(), GameObject::Find("Manager"));

        // It lives on through the next scene change, woken once.
        SceneManager::LoadScene("Old");
        world.Step(2);
        ASSERT_TRUE(woken) << background;
        EXPECT_EQ(woken->awakes, 1) << background;
    }
}

TEST(Scenes, BackgroundLoadReportsRisingProgressAndSwitchesOnlyWhenDone) {
    kit::HeadlessWorld world;
    int built = 0;
    SceneManager::Register("Old", [](SceneBuild& b) { b.scene().CreateObject("OldThing"); });
    SceneManager::Register("Level", [&](SceneBuild& b) {
        // Each Then queues a separate build step. The index is captured by value because the steps
        // run after this loop has ended.
        for (int i = 0; i < 4; ++i)
            b.Then([&, i](Scene& s) {
                s.CreateObject("Part" + std::to_string(i));
                ++built;
            });
    });
    SceneManager::LoadScene("Old");
    world.Step();
    auto load = SceneManager::LoadSceneAsync("Level");
    float last = load->progress();
    EXPECT_EQ(last, 0.0f);
    int frames = 0;
    // Progress may not fall, and stays below 1 while the old scene is active. With nothing holding
    // the switch, it falls in the same step that finishes the load, so the new scene is checked
    // afterwards without stepping again.
    while (!load->isDone() && frames < 20) {
        world.Step();
        ++frames;
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        if (!load->isDone()) {
            EXPECT_LT(load->progress(), 1.0f);
            EXPECT_EQ(SceneManager::activeSceneName(), "Old");
            EXPECT_NE(GameObject::Find("OldThing"), nullptr);
            EXPECT_EQ(GameObject::Find("Part0"), nullptr) << "parts stay hidden until the switch";
        }
    }
    EXPECT_EQ(frames, 5) << "the scene function and four steps, one per frame";
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(built, 4);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level");
    EXPECT_NE(GameObject::Find("Part3"), nullptr);
    EXPECT_EQ(GameObject::Find("OldThing"), nullptr);
}

namespace {

// Holds a finished background load for a number of frames (as the renderer does while it makes
// the scene's shaders); -1 for ever.
class HoldingModule : public EngineModule {
public:
    static constexpr int kOrder = 0;
    int holdFor = 0;
    int asked = 0;
    // Counts the questions: with holdFor at 3 the first three are answered yes and the fourth no.
    // A negative value answers yes without counting.
    bool HoldsSceneSwitch() override { return holdFor < 0 || asked++ < holdFor; }
};

struct HeldSwitch {
    int holdFor;
    int framesAfterDone;   // frames from the load being done to the switch
};

class ScenesHeld : public ::testing::TestWithParam<HeldSwitch> {};

}  // namespace

// Counts the frames for which the old scene stays active after the load is done. The old scene
// must remain intact all that time, and the limit of 1000 ends the loop if the switch never comes.
TEST_P(ScenesHeld, AFinishedLoadWaitsForAHoldingModuleButNotForEver) {
    kit::HeadlessWorld world;
    world.engine().Module<HoldingModule>().holdFor = GetParam().holdFor;
    SceneManager::Register("Old", [](SceneBuild& b) { b.scene().CreateObject("OldThing"); });
    SceneManager::Register("Next", [](SceneBuild& b) { b.Then([](Scene& s) { s.CreateObject("NewThing"); }); });
    SceneManager::LoadScene("Old");
    world.Step();
    auto load = SceneManager::LoadSceneAsync("Next");
    ASSERT_TRUE(world.StepUntil([&] { return load->isDone(); }, 10));
    int frames = 0;
    while (SceneManager::activeSceneName() == "Old" && frames < 1000) {
        EXPECT_NE(GameObject::Find("OldThing"), nullptr);
        world.Step();
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().framesAfterDone);
    EXPECT_NE(GameObject::Find("NewThing"), nullptr);
}

// The module is first asked in the frame that finishes the load. With 0 the switch happens right
// there; with 3 that frame and the next two are held, and the third one after it switches. An
// endless hold is cut off by the engine's limit, which includes the finishing frame, hence the
// minus one.
INSTANTIATE_TEST_SUITE_P(Holds, ScenesHeld,
                         ::testing::Values(HeldSwitch{0, 0}, HeldSwitch{3, 3}, HeldSwitch{-1, Engine::kMaxSwitchHoldFrames - 1}));

// A failed request leaves the active scene in place and only shows in the log.
TEST(Scenes, UnknownSceneIsLoggedAndIgnored) {
    kit::HeadlessWorld world;
    world.Open("Here", [](Scene& s) { s.CreateObject("Stay"); });
    SceneManager::LoadScene("Nowhere");
    world.Step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Here");
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Scene \"Nowhere\" is not registered"));
}

// GameObject::Find takes either a bare name, matched at any depth, or a path from a root object
// with an optional leading slash, and it passes over inactive objects. Transform::Find takes a
// path relative to its own transform.
TEST(Scenes, FindByNamePathAndTag) {
    kit::HeadlessWorld world;
    world.Open("S", [](Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        GameObject& panel = GameObject::Create("Panel", &canvas.transform());
        GameObject::Create("Play", &panel.transform()).SetTag("Respawn");
        GameObject& hidden = GameObject::Create("Hidden", &panel.transform());
        hidden.SetActive(false);
    });
    GameObject* play = GameObject::Find("Canvas/Panel/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(GameObject::Find("/Canvas/Panel/Play"), play);
    EXPECT_EQ(GameObject::Find("Play"), play);
    EXPECT_EQ(GameObject::FindWithTag("Respawn"), play);
    EXPECT_EQ(GameObject::Find("Panel/Play"), nullptr) << "a path starts at a root object";
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Hidden"), nullptr);
    Transform* hidden = GameObject::Find("Canvas")->transform().Find("Panel/Hidden");
    ASSERT_NE(hidden, nullptr) << "Transform::Find sees inactive children";
    EXPECT_EQ(hidden->path(), "Canvas/Panel/Hidden");
}

}  // namespace

namespace {

// Reports its teardown to the engine it belongs to.
class TeardownProbe : public Behaviour {
    MT_COMPONENT(TeardownProbe)
public:
    // Points at a local of the test, which must outlive the world because it is written during
    // teardown.
    Engine** out = nullptr;
    void OnDestroy() override { *out = &Engine::Current(); }
};

// The engine made last is the current one. Destroying the older one makes it current for its own
// teardown, after which the newer one is current again; once both are gone there is none.
TEST(Engines, TwoEnginesTearDownInAnyOrderEachAsCurrent) {
    Engine* seenA = nullptr;
    Engine* seenB = nullptr;
    auto a = std::make_unique<kit::HeadlessWorld>();
    // Kept for comparison only, since the engine no longer exists when the address is checked.
    Engine* engineA = &a->engine();
    a->Open("A", [&](Scene& s) { s.CreateObject("a").AddComponent<TeardownProbe>().out = &seenA; });
    auto b = std::make_unique<kit::HeadlessWorld>();
    Engine* engineB = &b->engine();
    b->Open("B", [&](Scene& s) { s.CreateObject("b").AddComponent<TeardownProbe>().out = &seenB; });
    EXPECT_EQ(&Engine::Current(), engineB);
    a.reset();   // the older one first
    EXPECT_EQ(seenA, engineA);
    EXPECT_EQ(&Engine::Current(), engineB);
    b.reset();
    EXPECT_EQ(seenB, engineB);
    EXPECT_FALSE(Engine::HasCurrent());
}

}  // namespace
