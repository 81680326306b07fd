/*
 * Tests animation clips from the bottom up: curves, the clip's own clock, then tracks applied to
 * scene objects. A track names its node by a path relative to the animated root, with the empty
 * path meaning the root itself. Clips reach the scene in three ways here: SampleAnimation for a
 * single pose, BoundClip for a binding that is kept, and an Animator that plays over game time.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"

namespace mt {
namespace {

// Stands in for a UI group: the animation module only sees it through a binding.
struct FadePanel : Component {
    MT_COMPONENT(FadePanel)
public:
    float alpha = 1.0f;
};

TEST(AnimationClip, LengthIsTheLastKeyOfAnyTrack) {
    AnimationClip clip("c");
    EXPECT_FLOAT_EQ(clip.length(), 0.0f);
    clip.AddPosition("a", 0.0f, {0, 0, 0}).AddPosition("a", 0.75f, {1, 0, 0});
    clip.AddScale("b", 1.25f, {2, 2, 2});
    // The tracks end at 0.75, 1.25 and 0.5 seconds, so the scale track in the middle sets the
    // length, not the track added last.
    clip.AddFloat("p", ComponentFloat<FadePanel>("alpha", &FadePanel::alpha), {{0.0f, 1.0f}, {0.5f, 0.0f}});
    EXPECT_FLOAT_EQ(clip.length(), 1.25f);
}

TEST(AnimationClip, CurvesInterpolateLinearOrStepAndHoldTheirEnds) {
    Curve<glm::vec3> c;
    c.Add(1.0f, {10, 0, 0});
    c.Add(0.0f, {0, 0, 0});   // out of order on purpose
    c.Add(2.0f, {10, 20, 0});
    EXPECT_FLOAT_EQ(c.Evaluate(-1.0f).x, 0.0f);
    // A quarter of the way from 0 to 10 is 2.5; at 1.5 below, y is half-way from 0 to 20.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f).x, 2.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f).y, 10.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f).y, 20.0f);
    // Step keeps the earlier key until the next key's time is reached, so 0.99 still gives 0 and
    // 1.0 gives 10.
    c.interpolation = Interpolation::Step;
    EXPECT_FLOAT_EQ(c.Evaluate(0.99f).x, 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.0f).x, 10.0f);
}

TEST(AnimationClip, LoopingWrapsAndOnceClamps) {
    AnimationClip clip("c");
    clip.AddPosition("", 0.0f, {0, 0, 0}).AddPosition("", 2.0f, {2, 0, 0});
    // The clip is 2 seconds long: 2.5 is held at 2.0 when it plays once, and wraps to 2.5 - 2.0 =
    // 0.5 when it loops.
    EXPECT_FLOAT_EQ(clip.LocalTime(2.5f), 2.0f);
    clip.loop = true;
    EXPECT_FLOAT_EQ(clip.LocalTime(2.5f), 0.5f);
}

class ClipOnScene : public ::testing::Test {
protected:
    kit::HeadlessWorld world;
};

TEST_F(ClipOnScene, NodeAtPathMovesAndNothingElse) {
    GameObject* root = nullptr;
    world.Open("t", [&](Scene&) {
        root = &GameObject::Create("root");
        GameObject& a = GameObject::Create("a", &root->transform());
        GameObject& b = GameObject::Create("b", &a.transform());
        GameObject::Create("c", &b.transform());
        // With this second "b" and its own "c", a lookup by node name alone could move the wrong
        // object.
        GameObject& other = GameObject::Create("b", &root->transform());   // same name, wrong path
        GameObject::Create("c", &other.transform());
    });
    AnimationClip clip("move");
    clip.AddPosition("a/b/c", 0.0f, {0, 0, 0}).AddPosition("a/b/c", 1.0f, {0, 4, 0});
    // Half-way between y = 0 and y = 4 gives 2.
    clip.SampleAnimation(*root, 0.5f);

    Transform& target = *root->transform().Find("a/b/c");
    EXPECT_FLOAT_EQ(target.localPosition().y, 2.0f);
    for (const char* path : {"a", "a/b", "b", "b/c"})
        EXPECT_EQ(root->transform().Find(path)->localPosition(), glm::vec3(0.0f)) << path;
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(ClipOnScene, AlphaClipFadesAPanelThroughAnAnimator) {
    GameObject* panel = nullptr;
    world.Open("t", [&](Scene&) {
        panel = &GameObject::Create("Panel");
        panel->AddComponent<FadePanel>();
        auto clip = std::make_shared<AnimationClip>("FadeOut");
        // The empty path binds the track to the object that carries the Animator, where the
        // FadePanel also sits.
        clip->AddFloat("", ComponentFloat<FadePanel>("alpha", &FadePanel::alpha), {{0.0f, 1.0f}, {1.0f, 0.0f}});
        auto ctrl = std::make_shared<AnimatorController>("panel");
        ctrl->AddState("FadeOutImage", clip);
        panel->AddComponent<Animator>(ctrl);
    });
    // The fade runs on game time after the first frame.
    world.StepSeconds(0.5f);
    float half = panel->GetComponent<FadePanel>()->alpha;
    // Alpha falls by 1 per second, so this tolerance allows for 0.05 seconds of difference in the
    // clock.
    EXPECT_NEAR(half, 0.5f, 0.05f);
    // The total is now 1.5 seconds, past the end of a clip that does not loop, so the last key
    // holds and alpha is exactly 0.
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(panel->GetComponent<FadePanel>()->alpha, 0.0f);
}

TEST_F(ClipOnScene, ActiveFlagTrackHidesAndShowsAChild) {
    GameObject* root = nullptr;
    world.Open("t", [&](Scene&) {
        root = &GameObject::Create("root");
        GameObject::Create("icon", &root->transform());
    });
    AnimationClip clip("blink");
    // The flag travels as a vec4, 1 for active and 0 for inactive. Step matters: a linear curve
    // would give 0.5 at 0.25 seconds, which is neither.
    Curve<glm::vec4>& c = clip.AddProperty("icon", ActiveProperty(), Interpolation::Step);
    c.Add(0.0f, glm::vec4(1.0f));
    c.Add(0.5f, glm::vec4(0.0f));
    GameObject& icon = root->transform().Find("icon")->gameObject();
    clip.SampleAnimation(*root, 0.25f);
    EXPECT_TRUE(icon.activeSelf());
    clip.SampleAnimation(*root, 0.75f);
    EXPECT_FALSE(icon.activeSelf());
}

TEST_F(ClipOnScene, MissingOrDestroyedNodesAreSkipped) {
    GameObject* root = nullptr;
    world.Open("t", [&](Scene&) {
        root = &GameObject::Create("root");
        GameObject::Create("arm", &root->transform());
    });
    auto clip = std::make_shared<AnimationClip>("c");
    clip->AddPosition("arm", 1.0f, {1, 0, 0}).AddPosition("leg", 1.0f, {1, 0, 0});
    BoundClip bound(clip, *root);
    // "leg" has no node under the root, so just one of the two tracks is bound.
    EXPECT_EQ(bound.boundNodeCount(), 1u);
    Destroy(&root->transform().Find("arm")->gameObject());
    // The binding was made while the arm existed, so Apply now meets a node that has gone and must
    // drop it from the count.
    world.Step();
    bound.Apply(1.0f, 1.0f);   // must not touch freed memory (ASan build)
    EXPECT_EQ(bound.boundNodeCount(), 0u);
}

}  // namespace
}  // namespace mt
