/*
 * Pins down the order in which a Behaviour's callbacks run, and what activating, copying and
 * destroying do to objects. Recorder components write their callbacks into a list owned by the
 * test, which is compared in exact order and cleared between phases so that each check sees only
 * its own. Opening a scene already plays one frame, so callbacks from that frame are in the list
 * before the first explicit step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "kit/HeadlessWorld.h"

using namespace mt;
using mt::test::Recorder;
using ::testing::ElementsAre;

namespace {

// Frames of exactly one physics step keep the expected orders short.
constexpr float kStep = 0.02f;

// Awake and OnEnable run as a pair, object by object, while each later callback reaches both
// objects before the next kind begins. The second frame shows that the waking callbacks and Start
// are not repeated.
TEST(Lifecycle, CallbackOrderAcrossObjectsInOneFrame) {
    std::vector<std::string> calls;   // outlives the world, which reports OnDestroy into it
    kit::HeadlessWorld world(kStep);
    world.Open("S", [&](Scene& s) {
        s.CreateObject("A").AddComponent<Recorder>(&calls);
        s.CreateObject("B").AddComponent<Recorder>(&calls);
    });
    EXPECT_THAT(calls, ElementsAre("A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start",
                                   "A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update", "A:LateUpdate",
                                   "B:LateUpdate"));
    calls.clear();
    world.Step();
    EXPECT_THAT(calls, ElementsAre("A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update", "A:LateUpdate",
                                   "B:LateUpdate"));
}

// Instantiates its template once, in its first Update.
class Spawner : public Behaviour {
    MT_COMPONENT(Spawner)
public:
    const GameObject* tpl = nullptr;
    std::vector<std::string>* calls = nullptr;
    // Also the flag that the copy has been made, which keeps later Updates from making another.
    Recorder* spawned = nullptr;
    void Update() override {
        if (spawned) return;
        // The two markers bracket the call, so whatever the copy reports from inside Instantiate
        // lands between them.
        calls->push_back("spawn");
        spawned = Instantiate(*tpl).GetComponent<Recorder>();
        calls->push_back("spawned");
    }
};

// The spawner's Update runs in the frame that Open plays. The copy gets no Update in that frame,
// and in the next one its Start comes ahead of its first FixedUpdate. Template and copy share a
// name, so the single "Copy:Awake" also shows that the template itself is never woken.
TEST(Lifecycle, InstantiatedDuringUpdateAwakesAtOnceAndStartsNextFrame) {
    std::vector<std::string> calls;   // outlives the world, which reports OnDestroy into it
    kit::HeadlessWorld world(kStep);
    Spawner* spawner = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& tpl = s.CreateTemplate("Copy");
        tpl.AddComponent<Recorder>(&calls);
        spawner = &s.CreateObject("Spawner").AddComponent<Spawner>();
        spawner->tpl = &tpl;
        spawner->calls = &calls;
    });
    EXPECT_THAT(calls, ElementsAre("spawn", "Copy:Awake", "Copy:OnEnable", "spawned"));
    calls.clear();
    world.Step();
    EXPECT_THAT(calls, ElementsAre("Copy:Start", "Copy:FixedUpdate", "Copy:Update", "Copy:LateUpdate"));
}

TEST(Lifecycle, FieldWrittenAfterInstantiateIsSeenByStart) {
    kit::HeadlessWorld world(kStep);
    world.Open("S", [](Scene&) {});
    GameObject& tpl = world.engine().currentScene()->CreateTemplate("Hint");
    tpl.AddComponent<Recorder>().marker = 1;
    Recorder* copy = Instantiate(tpl).GetComponent<Recorder>();
    copy->marker = 42;
    // Still -1, so Start has not run and the write above comes in time for it.
    EXPECT_EQ(copy->markerSeenInStart, -1);
    world.Step();
    EXPECT_EQ(copy->markerSeenInStart, 42);
    EXPECT_EQ(tpl.GetComponent<Recorder>()->marker, 1) << "the template keeps its own value";
}

TEST(Lifecycle, InactiveObjectsGetNoCallbacksUntilActivated) {
    std::vector<std::string> calls;   // outlives the world, which reports OnDestroy into it
    kit::HeadlessWorld world(kStep);
    GameObject* parent = nullptr;
    world.Open("S", [&](Scene& s) {
        parent = &s.CreateObject("P");
        // Switched off before the child exists, so the child is dormant from the moment it is
        // made.
        parent->SetActive(false);
        GameObject::Create("C", &parent->transform()).AddComponent<Recorder>(&calls);
    });
    world.Step(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GameObject::Find("C"), nullptr) << "inactive objects are not found";

    parent->SetActive(true);
    // Waking happens inside SetActive, with no step in between.
    EXPECT_THAT(calls, ElementsAre("C:Awake", "C:OnEnable"));
    // Lets Start run, so that the later reactivation is of an object that has already started.
    world.Step();
    parent->SetActive(false);
    calls.clear();
    world.Step();
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("C:OnEnable")) << "Awake and Start run only once";
}

TEST(Lifecycle, DisabledBehaviourSkipsUpdatesButKeepsItsObject) {
    std::vector<std::string> calls;   // outlives the world, which reports OnDestroy into it
    kit::HeadlessWorld world(kStep);
    Recorder* r = nullptr;
    world.Open("S", [&](Scene& s) { r = &s.CreateObject("A").AddComponent<Recorder>(&calls); });
    // Drops the callbacks of the opening frame, leaving only what disabling causes.
    calls.clear();
    r->SetEnabled(false);
    world.Step();
    EXPECT_THAT(calls, ElementsAre("A:OnDisable"));
}

// An object marked between frames still gets a full frame of callbacks. Teardown then runs in two
// passes over the parent and its child: both OnDisable calls come before the first OnDestroy.
TEST(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
    std::vector<std::string> calls;   // outlives the world, which reports OnDestroy into it
    kit::HeadlessWorld world(kStep);
    GameObject* victim = nullptr;
    world.Open("S", [&](Scene& s) {
        victim = &s.CreateObject("V");
        victim->AddComponent<Recorder>(&calls);
        GameObject::Create("Child", &victim->transform()).AddComponent<Recorder>(&calls);
    });
    // The raw pointer dangles once the object is gone; the handle turns false instead and can
    // still be tested.
    Handle<GameObject> handle(victim);
    calls.clear();
    Destroy(victim);
    EXPECT_TRUE(handle) << "still there until the frame ends";
    world.Step();
    EXPECT_THAT(calls, ElementsAre("V:FixedUpdate", "Child:FixedUpdate", "V:Update", "Child:Update", "V:LateUpdate",
                                   "Child:LateUpdate", "V:OnDisable", "Child:OnDisable", "V:OnDestroy",
                                   "Child:OnDestroy"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(world.engine().currentScene()->objectCount(), 0u);
}

// With frames of 0.1 s, four steps reach 0.4 s and six reach 0.6 s, either side of the 0.5 s
// delay. The fifth frame is not checked, since rounding could decide it.
TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    kit::HeadlessWorld world(0.1f);
    GameObject* obj = nullptr;
    world.Open("S", [&](Scene& s) { obj = &s.CreateObject("V"); });
    Handle<GameObject> handle(obj);
    Destroy(obj, 0.5f);
    world.Step(4);
    EXPECT_TRUE(handle);
    world.Step(2);
    EXPECT_FALSE(handle);
}

// Holds a reference into its own template, which a copy must point at its own part.
class PartHolder : public Behaviour {
    MT_COMPONENT(PartHolder)
public:
    Transform* part = nullptr;
    // Without this the copy would go on pointing at the template's part.
    void RemapReferences(const CloneMap& map) override { part = map.Remap(part); }
};

TEST(Lifecycle, CopiesAreDeepAndComponentsCopyThemselves) {
    kit::HeadlessWorld world(kStep);
    world.Open("S", [](Scene&) {});
    GameObject& tpl = world.engine().currentScene()->CreateTemplate("Bear");
    tpl.SetTag("Enemy");
    tpl.SetLayer(9);
    GameObject& paw = GameObject::Create("paw", &GameObject::Create("arm", &tpl.transform()).transform());
    paw.transform().SetLocalPosition({1, 2, 3});
    auto& holder = tpl.AddComponent<PartHolder>();
    holder.part = &paw.transform();
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr) << "templates are outside the scene";

    GameObject& a = Instantiate(tpl, {10, 0, 0}, EulerToQuat({0, 90, 0}));
    GameObject& b = Instantiate(tpl);
    EXPECT_EQ(a.tag(), "Enemy");
    EXPECT_EQ(a.layer(), 9);
    Transform* aPaw = a.transform().Find("arm/paw");
    ASSERT_NE(aPaw, nullptr);
    EXPECT_EQ(a.GetComponent<PartHolder>()->part, aPaw);
    EXPECT_NE(b.GetComponent<PartHolder>()->part, aPaw);
    // A yaw of 90 degrees turns the paw's (1, 2, 3) into (3, 2, -1), and the copy's position adds
    // 10 to x.
    EXPECT_NEAR(aPaw->position().x, 13.0f, 1e-4f);
    EXPECT_NEAR(aPaw->position().z, -1.0f, 1e-4f);
    // Two copies and no template, which stays out of tag searches.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
}

}  // namespace
