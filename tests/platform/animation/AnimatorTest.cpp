/*
 * Steps Animator state machines through short scripts and checks state names, parameters and the
 * positions the clips produce. Clip and BearController build the shared assets, and the fixture's
 * Make puts an Animator on an object in a new scene. Tests set parameters and then step the world
 * so that transitions can be taken; a CrossFade of length 0 switches without a step. Most clips
 * move y evenly over time, so the position shows how far a clip has played.
 */
#include <gtest/gtest.h>

#include <set>

#include "kit/HeadlessWorld.h"
#include "platform/animation/AnimationWorld.h"
#include "platform/animation/Animator.h"

namespace mt {
namespace {

// The empty path moves the Animator's own object from 0 to y over the clip's length, so its local
// y works as a gauge of clip time: with length 1 and y = 4, half a second gives 2.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop, float y = 1.0f) {
    auto c = std::make_shared<AnimationClip>(name, loop);
    c->AddPosition("", 0.0f, {0, 0, 0}).AddPosition("", length, {0, y, 0});
    return c;
}

// A bear-like controller: bool "Walking" and the strike triggers; the strike plays once and
// falls back to Idle2, which leads back to Walking while the bool holds.
std::shared_ptr<AnimatorController> BearController() {
    auto c = std::make_shared<AnimatorController>("bear");
    c->AddBool("Walking").AddTrigger("Strike_Right").AddTrigger("Strike_Left");
    // Idle is added first, and it is the state the tests find before any parameter is set.
    c->AddState("Idle", Clip("idle", 2.0f, true));
    c->AddState("Walking", Clip("walk", 1.0f, true));
    c->AddState("Strike_Right", Clip("strike", 0.5f, false));
    c->AddState("Idle2", Clip("idle2", 0.5f, false));
    c->AddTransition("Idle", "Walking").If("Walking");
    c->AddTransition("Walking", "Idle").IfNot("Walking");
    c->AddTransition("Walking", "Strike_Right").If("Strike_Right");
    c->AddTransition("Idle", "Strike_Right").If("Strike_Right");
    // Exit time counts in clip lengths, not seconds: 1.0 on this 0.5 second strike means leaving
    // after 0.5 seconds.
    c->AddTransition("Strike_Right", "Idle2").ExitTime(1.0f);
    // The two ways out of Idle2 test the same bool in opposite senses, so one of them holds
    // whenever the clip ends and the bear cannot stay stuck there.
    c->AddTransition("Idle2", "Walking").ExitTime(1.0f).If("Walking");
    c->AddTransition("Idle2", "Idle").ExitTime(1.0f).IfNot("Walking");
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Must run before State(), which reads through the animator pointer set here. The returned
    // reference is good for as long as the object lives.
    Animator& Make(std::shared_ptr<AnimatorController> c) {
        world.Open("t", [&](Scene&) {
            object = &GameObject::Create("bear");
            animator = &object->AddComponent<Animator>(std::move(c));
        });
        return *animator;
    }
    std::string State() const { return animator->currentStateName(); }

    // One step is 0.02 seconds, so Step(5) stands for 0.1 seconds and StepSeconds(0.5f) for about
    // 25 steps.
    kit::HeadlessWorld world{0.02f};
    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

TEST(AnimatorHash, StableAndDistinctForTheGamesNames) {
    // The right-hand string is joined at run time, so equality shows that the hash depends on the
    // characters and not on the address of a literal.
    EXPECT_EQ(Animator::StringToHash("Walking"), Animator::StringToHash(std::string("Walk") + "ing"));
    EXPECT_EQ(Animator::StringToHash("Death"), AnimatorStringToHash("Death"));
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
    // FNV-1a of "a": fixed across runs and builds, so stored identifiers never go stale.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
    const char* names[] = {"Idle2", "Tumble", "Rolling", "Damage", "FadeIn", "FadeOut", "FadeInImage",
                           "FadeOutImage", "SettingsOut", "Visible", "TreeAppear", "Idle", "Score",
                           "Selected", "PanelOut", "Hit", "Death", "Swimming", "Victory", "Strike_Left",
                           "Strike_Right", "Walking", "Plan2", "Plan3", "Plan4", "Plan5", "Plan6", "Plan7",
                           "Plan8", "Plan9", "Star1st", "Star2nd", "Star3rd", "Shadow", "Bite",
                           "MagicDefence", "MagicWater", "MagicMap", "MagicPanelOut", "MapOut"};
    // The set drops duplicates, so two names with the same hash would leave it smaller than the
    // list.
    std::set<int> ids;
    for (const char* n : names) ids.insert(Animator::StringToHash(n));
    EXPECT_EQ(ids.size(), std::size(names));
}

TEST_F(AnimatorTest, BoolAndTriggerDriveTheStateNameStepByStep) {
    Animator& a = Make(BearController());
    EXPECT_EQ(State(), "Idle");
    world.Step(5);
    EXPECT_EQ(State(), "Idle");

    a.SetBool("Walking", true);
    world.Step();
    EXPECT_EQ(State(), "Walking");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walking"));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Walking"));

    // Set by hash here and read by name below: both reach the same parameter.
    a.SetTrigger(Animator::StringToHash("Strike_Right"));
    world.Step();
    EXPECT_EQ(State(), "Strike_Right");
    EXPECT_FALSE(a.GetBool("Strike_Right")) << "the transition consumes the trigger";

    // The strike lasts 0.5 seconds and so does Idle2. Walking is still true when Idle2 ends, which
    // sends the bear back to Walking rather than Idle.
    world.StepSeconds(0.5f);
    EXPECT_EQ(State(), "Idle2");
    world.StepSeconds(0.5f);
    EXPECT_EQ(State(), "Walking");

    a.SetBool("Walking", false);
    world.Step();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, TriggerFiredTwiceBeforeUseFiresOnce) {
    Animator& a = Make(BearController());
    a.SetTrigger("Strike_Right");
    a.SetTrigger("Strike_Right");
    world.Step();
    EXPECT_EQ(State(), "Strike_Right");
    // Strike and Idle2 take 0.5 + 0.5 = 1.0 seconds. A trigger still set on the return to Idle
    // would start another strike, and the check at 1.1 seconds would find Strike_Right.
    world.StepSeconds(1.1f);   // strike and idle2 play out, back to Idle
    EXPECT_EQ(State(), "Idle");
    world.StepSeconds(1.0f);
    EXPECT_EQ(State(), "Idle") << "a second strike would mean the trigger counted twice";
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatUsesIt) {
    auto c = std::make_shared<AnimatorController>("c");
    c->AddTrigger("Hit").AddBool("Ready");
    c->AddState("Wait", Clip("w", 1.0f, true));
    c->AddState("Armed", Clip("a", 1.0f, true));
    c->AddState("Hurt", Clip("h", 1.0f, false));
    c->AddTransition("Wait", "Armed").If("Ready");
    c->AddTransition("Armed", "Hurt").If("Hit");
    Animator& a = Make(c);
    // Wait has no transition that uses Hit, so the trigger stays set for the whole second; it is
    // cleared by a transition that uses it, not by time passing.
    a.SetTrigger("Hit");
    world.StepSeconds(1.0f);
    EXPECT_EQ(State(), "Wait");
    EXPECT_TRUE(a.GetBool("Hit"));
    a.SetBool("Ready", true);
    // One transition is taken per step: although Hit is already set, this step ends in Armed and
    // the next one reaches Hurt.
    world.Step();
    EXPECT_EQ(State(), "Armed");
    world.Step();
    EXPECT_EQ(State(), "Hurt");
    a.ResetTrigger("Hit");   // resetting an unset trigger is harmless
    EXPECT_FALSE(a.GetBool("Hit"));
}

TEST_F(AnimatorTest, CrossFadeKeepsTheSourceUntilTheFadeEnds) {
    auto c = std::make_shared<AnimatorController>("tree");
    c->AddBool("Visible", true);
    c->AddState("Shown", Clip("shown", 1.0f, true, 0.0f));   // holds y = 0
    auto rise = std::make_shared<AnimationClip>("rise", true);
    // Both keys hold y = 10 while Shown holds y = 0, so during a fade y is ten times the weight of
    // the new state, whatever the clip times are.
    rise->AddPosition("", 0.0f, {0, 10, 0}).AddPosition("", 1.0f, {0, 10, 0});
    c->AddState("TreeAppear", rise);
    Animator& a = Make(c);
    world.Step();

    a.CrossFade("TreeAppear", 0.2f);
    world.Step(5);   // 0.1 s: half-way
    // During a fade the source is still the current state and the target is reported as the next
    // one.
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(State(), "Shown");
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("TreeAppear"));
    float y = object->transform().localPosition().y;
    // Half-way would be 5; the wide bounds leave room for a step more or less but rule out either
    // clip playing alone.
    EXPECT_GT(y, 2.0f);
    EXPECT_LT(y, 8.0f);
    // Eleven steps make 0.22 seconds, just past the 0.2 second fade, so the source no longer pulls
    // y below 10.
    world.Step(6);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(State(), "TreeAppear");
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 10.0f);

    a.CrossFade("Shown", 0.0f);   // length 0: at once
    EXPECT_EQ(State(), "Shown");
    // An unknown state leaves the current one playing and logs a warning.
    a.CrossFade("NoSuchState", 0.0f);
    EXPECT_EQ(State(), "Shown");
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Animator on \"bear\": no state \"NoSuchState\""));
}

TEST_F(AnimatorTest, ExitTimeOnALoopFiresAtThatPointOfTheLoop) {
    auto c = std::make_shared<AnimatorController>("c");
    c->AddBool("Go");
    c->AddState("Loop", Clip("l", 1.0f, true));
    c->AddState("Next", Clip("n", 1.0f, true));
    // On a looping 1 second clip this exit point comes round at 0.5, 1.5, 2.5 seconds and so on,
    // and Go is looked at when the point is passed.
    c->AddTransition("Loop", "Next").ExitTime(0.5f).If("Go");
    Animator& a = Make(c);
    world.StepSeconds(0.6f);
    a.SetBool("Go", true);   // just past 0.5 of the first loop: waits for the second
    world.StepSeconds(0.3f);
    EXPECT_EQ(State(), "Loop");
    // The total is 1.6 seconds, so the exit at 1.5 has been passed and Next has played for about
    // 0.1 of its length.
    world.StepSeconds(0.7f);
    EXPECT_EQ(State(), "Next");
    EXPECT_LT(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
}

TEST_F(AnimatorTest, SpeedAndTimeScale) {
    auto c = std::make_shared<AnimatorController>("c");
    c->AddState("Once", Clip("o", 1.0f, false, 4.0f), 2.0f);   // state speed 2
    Animator& a = Make(c);
    world.StepSeconds(0.2f);
    // 4 units per second of clip, clip at twice the game clock.
    float y = object->transform().localPosition().y;
    // Measured against the engine's own clock, so the check does not depend on how many steps 0.2
    // seconds came to.
    EXPECT_NEAR(y, 8.0f * float(world.engine().time().time), 1e-3f);
    // The clip must still be running, or the check that a zero time scale freezes it would pass on
    // a clip that had simply ended.
    ASSERT_LT(y, 4.0f);
    world.SetTimeScale(0.0f);
    world.Step(10);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, y);
    a.updateMode = AnimatorUpdateMode::UnscaledTime;   // pause-menu panels keep moving
    // About 0.4 seconds of the clip had played; 0.3 real seconds at speed 2 add 0.6 and bring it
    // to its end, where y stays at 4.
    world.StepFrame(0.3f);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 4.0f);
}

TEST_F(AnimatorTest, DisablingResetsStatesAndParameters) {
    Animator& a = Make(BearController());
    a.SetBool("Walking", true);
    world.Step();
    ASSERT_EQ(State(), "Walking");
    // No step runs between these calls and the checks, so the reset has to happen within SetActive
    // itself.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(a.GetBool("Walking"));
    // Switching off and on again must leave the Animator registered once, not twice.
    EXPECT_EQ(world.engine().Module<AnimationWorld>().animatorCount(), 1u);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndChangesNothing) {
    Animator& a = Make(BearController());
    a.SetTrigger("Jump");
    a.SetTrigger("Jump");
    world.Step();
    EXPECT_EQ(State(), "Idle");
    // The parameter was given by name, but the warning carries its hash.
    EXPECT_EQ(world.log().Count("Animator on \"bear\": parameter " + std::to_string(Animator::StringToHash("Jump")) +
                                " does not exist"),
              1);
}

TEST_F(AnimatorTest, CopiesOfATemplatePlayOnTheirOwn) {
    GameObject* tmpl = nullptr;
    GameObject* one = nullptr;
    GameObject* two = nullptr;
    world.Open("t", [&](Scene& s) {
        tmpl = &s.CreateTemplate("bear");
        GameObject::Create("paw", &tmpl->transform());
        auto c = BearController();
        auto walk = std::make_shared<AnimationClip>("walk", true);
        walk->AddPosition("paw", 0.0f, {0, 0, 0}).AddPosition("paw", 1.0f, {0, 1, 0});
        c->AddState("Walk2", walk);
        // Once the bool is set, this transition and the controller's own from Idle to Walking both
        // hold. The one added first wins, as the expected name "Walking" shows.
        c->AddTransition("Idle", "Walk2").If("Walking");
        tmpl->AddComponent<Animator>(c);
        one = &Instantiate(*tmpl);
        two = &Instantiate(*tmpl);
    });
    one->GetComponent<Animator>()->SetBool("Walking", true);
    world.StepSeconds(0.5f);
    EXPECT_EQ(one->GetComponent<Animator>()->currentStateName(), "Walking");
    // All three Animators come from one controller, so current state and parameter values must
    // belong to each Animator and not to the controller.
    EXPECT_EQ(two->GetComponent<Animator>()->currentStateName(), "Idle");
    EXPECT_EQ(tmpl->GetComponent<Animator>()->currentStateName(), "Idle");
    EXPECT_EQ(tmpl->transform().Find("paw")->localPosition(), glm::vec3(0.0f));
}

TEST_F(AnimatorTest, DestroyedAnimatorLeavesTheWorld) {
    Make(BearController());
    Destroy(object);
    world.Step(2);
    // The scene is still open, so it is the object's destruction that takes the Animator out of
    // the count.
    EXPECT_EQ(world.engine().Module<AnimationWorld>().animatorCount(), 0u);
}

}  // namespace
}  // namespace mt
