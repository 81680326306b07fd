/*
 * Plays a one-second clip on one of two renderers that start out with the same material, then
 * shows that the keyed values land in a material of the animated object's own, while the shared
 * one and the second tree keep theirs. The clip, controller and objects are made while the scene
 * opens; the checks follow once time has passed the last key.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/animation/Animator.h"
#include "platform/models/MaterialAnimation.h"
#include "platform/render/Renderer.h"

namespace mt {
namespace {

TEST(MaterialAnimation, ClipFadesOneTreeWithoutTouchingTheSharedMaterial) {
    kit::HeadlessWorld world{0.02f};
    auto shared = Material::Create(glm::vec4(0.2f, 0.8f, 0.2f, 1.0f), BlendMode::AlphaBlend);
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    world.Open("t", [&](Scene&) {
        auto clip = std::make_shared<AnimationClip>("fade");
        clip->AddFloat("", MaterialAlphaProperty(), {{0.0f, 1.0f}, {1.0f, 0.0f}});
        clip->AddFloat("", MaterialFloatProperty("_Alpha"), {{0.0f, 1.0f}, {1.0f, 0.25f}});
        Curve<glm::vec4>& tint = clip->AddProperty("", MaterialColorProperty("_Tint"));
        tint.Add(0.0f, glm::vec4(0.0f));
        tint.Add(1.0f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        auto ctrl = std::make_shared<AnimatorController>("tree");
        ctrl->AddState("Fade", clip);
        a = &GameObject::Create("treeA");
        a->AddComponent<MeshRenderer>(Mesh::Box(), shared);
        a->AddComponent<Animator>(ctrl);
        b = &GameObject::Create("treeB");
        b->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    });
    // The keys end at 1 s and the state is not set to loop, so at 1.5 s the tracks must hold their
    // last values: 0 for the alpha, 0.25 for _Alpha and opaque red for _Tint.
    world.StepSeconds(1.5f);
    Material& faded = a->GetComponent<MeshRenderer>()->material();
    EXPECT_FLOAT_EQ(faded.color.a, 0.0f);
    EXPECT_FLOAT_EQ(faded.color.g, 0.8f) << "only alpha is keyed";
    EXPECT_FLOAT_EQ(faded.GetFloat("_Alpha"), 0.25f);
    EXPECT_EQ(faded.GetColor("_Tint"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), shared);
}

}  // namespace
}  // namespace mt
