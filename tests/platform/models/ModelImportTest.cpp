/*
 * Loads binary glTF models and checks the nodes, meshes, materials and clips that come out, then
 * the objects built from them. A loaded model is shared; CreateTemplate turns it into a template
 * while a scene opens, and Instantiate copies that together with its Animator. The fixture's world
 * also holds the log, from which the last test reads the load errors.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/HeadlessWorld.h"
#include "platform/animation/Animator.h"
#include "platform/models/ModelImport.h"
#include "platform/render/Renderer.h"
#include "platform/services/Files.h"

namespace mt {
namespace {

std::string Asset(const char* rel) { return Files::PackagedDataPath() + "/" + rel; }

class ModelImportTest : public ::testing::Test {
protected:
    kit::HeadlessWorld world{0.02f};
};

TEST_F(ModelImportTest, PinwheelHasItsNodesMeshesAndClips) {
    auto model = ModelAsset::Load(Asset("demo/pinwheel.glb"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name(), "pinwheel");
    for (const char* path : {"Pinwheel", "Pinwheel/Post", "Pinwheel/Post/Hub", "Pinwheel/Post/Hub/Blade1",
                             "Pinwheel/Post/Hub/Blade4"})
        EXPECT_TRUE(model->FindNode(path)) << path;
    const ModelNode* hub = model->FindNode("Pinwheel/Post/Hub");
    EXPECT_NEAR(hub->position.y, 1.2f, 1e-4f);
    EXPECT_NEAR(hub->position.z, 0.1f, 1e-4f) << "in front of the post: the game's +Z";
    ASSERT_EQ(hub->parts.size(), 1u);
    const Mesh& mesh = *hub->parts[0].mesh;
    EXPECT_GT(mesh.vertexCount(), 0u);
    EXPECT_EQ(mesh.colors().size(), mesh.vertexCount());
    EXPECT_EQ(mesh.normals().size(), mesh.vertexCount());
    EXPECT_TRUE(hub->parts[0].material->vertexColors);
    EXPECT_TRUE(hub->parts[0].material->linearVertexColors);
    EXPECT_TRUE(model->FindNode("Pinwheel/Post/Hub/Blade2")->parts[0].material->doubleSided);
    EXPECT_TRUE(model->FindNode("Pinwheel")->parts.empty());

    auto spin = model->FindClip("Spin");
    auto nod = model->FindClip("Nod");
    ASSERT_TRUE(spin && nod);
    EXPECT_NEAR(spin->length(), 2.0f, 1e-3f);
    EXPECT_NEAR(nod->length(), 1.0f, 1e-3f);
    ASSERT_EQ(spin->transformTracks().size(), 1u);
    EXPECT_EQ(spin->transformTracks()[0].path, "Pinwheel/Post/Hub");

    // This compares pointers: a second load of the same path must give back the same object, not
    // merely an equal one. A change made to a loaded model is therefore seen by its other holders
    // too.
    EXPECT_EQ(ModelAsset::Load(Asset("demo/pinwheel.glb")), model) << "cached";
}

TEST_F(ModelImportTest, TemplateCopiesAnimateTheirOwnHub) {
    auto model = ModelAsset::Load(Asset("demo/pinwheel.glb"));
    ASSERT_TRUE(model);
    GameObject* copy = nullptr;
    world.Open("t", [&](Scene& s) {
        GameObject& tmpl = model->CreateTemplate(s);
        auto ctrl = std::make_shared<AnimatorController>("pinwheel");
        ctrl->AddState("Spin", model->FindClip("Spin")).loop = true;
        tmpl.AddComponent<Animator>(ctrl);
        copy = &Instantiate(tmpl, glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
    });
    Transform* hub = copy->transform().Find("Pinwheel/Post/Hub");
    Transform* post = copy->transform().Find("Pinwheel/Post");
    ASSERT_TRUE(hub && post);
    EXPECT_TRUE(hub->gameObject().GetComponent<MeshRenderer>());
    glm::quat postBefore = post->localRotation();
    world.StepSeconds(0.5f);   // a quarter turn about the forward axis
    // Spin makes a full turn in 2 s, so 0.5 s is 90 degrees and carries the X axis onto plus or
    // minus Y. The absolute value leaves the direction of the turn open, while z near 0 shows that
    // the turn is about Z.
    glm::vec3 blade = hub->localRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(std::abs(blade.y), 1.0f, 0.05f);
    EXPECT_NEAR(blade.z, 0.0f, 1e-3f);
    EXPECT_EQ(post->localRotation(), postBefore) << "only the hub is animated";
    world.StepSeconds(2.0f);   // loops on
    // By now 2.5 s of a 2 s clip have played, about 1.25 in normalized time. The value has to keep
    // counting past 1 and not wrap back to 0.25.
    EXPECT_TRUE(copy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f);
}

TEST_F(ModelImportTest, BearFromTheAssetsKeepsItsSkeletonAndClips) {
    auto bear = ModelAsset::Load(Asset("models/bear.glb"));
    if (!bear) GTEST_SKIP() << "bear.glb not in the assets";
    for (const char* clip : {"Walking", "Strike_Left", "Strike_Right", "Idle2"}) {
        auto c = bear->FindClip(clip);
        ASSERT_TRUE(c) << clip;
        EXPECT_GT(c->length(), 0.2f) << clip;
        // Tracks name their target by node path, so a path without a node would be animation that
        // moves nothing.
        for (const auto& t : c->transformTracks()) EXPECT_TRUE(bear->FindNode(t.path)) << clip << " " << t.path;
    }
    GameObject* tmpl = nullptr;
    world.Open("t", [&](Scene& s) { tmpl = &bear->CreateTemplate(s); });
    EXPECT_EQ(tmpl->name(), "bear");
    // Renderers are matched against mesh parts, not nodes: a node with three parts must bring
    // three renderers, and one without parts none.
    std::size_t renderers = tmpl->GetComponentsInChildren<MeshRenderer>(true).size();
    std::size_t parts = 0;
    for (const auto& n : bear->nodes()) parts += n.parts.size();
    EXPECT_EQ(renderers, parts);
    EXPECT_GT(parts, 10u);
}

TEST_F(ModelImportTest, DamagedFilesFailWithALogLine) {
    std::ifstream in(Asset("demo/pinwheel.glb"), std::ios::binary);
    std::vector<std::uint8_t> glb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the file could not be opened the vector would be empty, and the cut below would test
    // nothing but empty input.
    ASSERT_GT(glb.size(), 100u);
    std::vector<std::uint8_t> cut(glb.begin(), glb.begin() + std::ptrdiff_t(glb.size() / 2));
    EXPECT_EQ(ModelAsset::FromMemory("cut", cut), nullptr);
    std::vector<std::uint8_t> junk(64, 0x41);
    EXPECT_EQ(ModelAsset::FromMemory("junk", junk), nullptr);
    EXPECT_EQ(ModelAsset::Load("/nonexistent/model.glb"), nullptr);
    auto errors = world.log().texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
    // the wording of the reason open.
    EXPECT_EQ(errors[0].rfind("Model \"cut\" could not be loaded: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[2], "Model \"model\" could not be loaded: no file at /nonexistent/model.glb");
}

}  // namespace
}  // namespace mt
