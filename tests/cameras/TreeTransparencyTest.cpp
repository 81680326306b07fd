/*
 * Checks that a tree turns see-through while the player is inside its trigger and solid again once
 * the player has left. Each test opens a world, lets TreeScene build the player, a second body and
 * the tree, then moves bodies by position and steps physics so that trigger reports arrive. The
 * outcome is read from the triggered flag, the animator's Visible bool and state name, and the
 * trunk material's alpha and blend mode. Two tests also call a trigger handler directly, for
 * reports that movement alone would not give.
 */
#include <gtest/gtest.h>

#include "cameras/CameraTemplates.h"
#include "cameras/TreeTransparency.h"
#include "core/HashIDs.h"
#include "kit/HeadlessWorld.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

using namespace mt;

namespace {

constexpr float kStep = 0.02f;

// A tree with its trunk mesh below it and a 4 x 2 x 4 trigger around it; the player and
// another body start outside.
struct TreeScene {
    // Null until Build has run; fade(), anim() and alpha() dereference these without a check.
    GameObject* tree = nullptr;
    MeshRenderer* trunk = nullptr;
    GameObject* player = nullptr;
    GameObject* other = nullptr;

    static GameObject& Body(const char* name, const char* tag, glm::vec3 pos) {
        GameObject& o = GameObject::Create(name);
        o.SetTag(tag);
        o.transform().SetPosition(pos);
        o.AddComponent<SphereCollider>().radius = 0.5f;
        o.AddComponent<Rigidbody>().SetKinematic(true);
        return o;
    }
    void Build() {
        GameObject& gc = GameObject::Create("GameController");
        gc.SetTag("GameController");
        gc.AddComponent<HashIDs>();
        player = &Body("Player", "Player", glm::vec3(10.0f, 0.5f, 0.0f));
        other = &Body("Stone", "Untagged", glm::vec3(-10.0f, 0.5f, 0.0f));
        tree = &GameObject::Create("Tree");
        GameObject& t = GameObject::Create("Trunk", &tree->transform());
        trunk = &t.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(glm::vec4(0.4f, 0.3f, 0.2f, 1.0f)));
        // The box is centred one unit up, so it covers x and z from -2 to 2 and y from 0 to 2. A
        // body at x = 10 with radius 0.5 reaches in only to 9.5 and stays clear of it.
        AddTreeTransparency(*tree, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(4.0f, 2.0f, 4.0f));
    }
    TreeTransparency& fade() const { return *tree->GetComponent<TreeTransparency>(); }
    Animator& anim() const { return *tree->GetComponent<Animator>(); }
    float alpha() const { return trunk->sharedMaterial()->GetFloat("_Alpha", 1.0f); }
};

TEST(TreeTransparency, FadesWhileThePlayerIsInsideAndComesBackWhenItLeaves) {
    kit::HeadlessWorld world(kStep);
    TreeScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    EXPECT_TRUE(s.anim().GetBool("Visible"));

    s.player->transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    world.StepPhysics(2);
    EXPECT_TRUE(s.fade().triggered);
    EXPECT_FALSE(s.anim().GetBool("Visible"));
    // One second is fifty steps of 0.02, long enough for the fade to settle at its final alpha.
    world.StepSeconds(1.0f);
    EXPECT_NEAR(s.alpha(), kTreeFadedAlpha, 1e-3f);
    EXPECT_EQ(s.trunk->sharedMaterial()->blendMode, BlendMode::AlphaBlend);

    s.player->transform().SetPosition(glm::vec3(10.0f, 0.5f, 0.0f));
    world.StepPhysics(2);
    EXPECT_FALSE(s.fade().triggered);
    EXPECT_TRUE(s.anim().GetBool("Visible"));
    // Two physics steps after leaving, the tree is still on its way back; TreeShown follows once
    // alpha is 1 again.
    EXPECT_EQ(s.anim().currentStateName(), "TreeAppear");
    world.StepSeconds(1.0f);
    EXPECT_NEAR(s.alpha(), 1.0f, 1e-3f);
    EXPECT_EQ(s.trunk->sharedMaterial()->blendMode, BlendMode::Opaque);
    EXPECT_EQ(s.anim().currentStateName(), "TreeShown");
}

TEST(TreeTransparency, IgnoresOtherBodiesAndASecondEntry) {
    kit::HeadlessWorld world(kStep);
    TreeScene s;
    world.Open("S", [&](Scene&) { s.Build(); });

    s.other->transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    world.StepPhysics(2);
    EXPECT_FALSE(s.fade().triggered);
    EXPECT_TRUE(s.anim().GetBool("Visible"));

    s.player->transform().SetPosition(glm::vec3(0.5f, 0.5f, 0.0f));
    world.StepSeconds(0.3f);
    const float alphaMidFade = s.alpha();
    // Without a fade under way, the comparison after the second entry would prove nothing.
    ASSERT_LT(alphaMidFade, 1.0f);
    // Entering again without having left restarts nothing.
    s.fade().OnTriggerEnter(*s.player->GetComponent<Collider>());
    EXPECT_TRUE(s.fade().triggered);
    EXPECT_EQ(s.anim().currentStateName(), "TreeFade");
    world.Step();
    // A restarted fade would lift alpha again, so it may only fall or stay.
    EXPECT_LE(s.alpha(), alphaMidFade);

    // The other body leaving does not bring the tree back while the player is still inside.
    s.other->transform().SetPosition(glm::vec3(-10.0f, 0.5f, 0.0f));
    world.StepPhysics(2);
    EXPECT_TRUE(s.fade().triggered);
    EXPECT_FALSE(s.anim().GetBool("Visible"));
}

TEST(TreeTransparency, LeavingAlwaysRestoresTheTree) {
    kit::HeadlessWorld world(kStep);
    TreeScene s;
    world.Open("S", [&](Scene&) { s.Build(); });
    // A leave report without an entry (the tree was built around the player) still shows it.
    s.fade().OnTriggerExit(*s.player->GetComponent<Collider>());
    EXPECT_FALSE(s.fade().triggered);
    EXPECT_TRUE(s.anim().GetBool("Visible"));
    world.StepSeconds(1.0f);
    EXPECT_NEAR(s.alpha(), 1.0f, 1e-3f);
}

}  // namespace
