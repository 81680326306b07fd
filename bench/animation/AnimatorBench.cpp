// Animator update for a level's worth of animated objects: 200 objects with 20 animated nodes
// each (a bear's skeleton), one walk loop with a cross-fade now and then.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/AnimationWorld.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace mt {
namespace {

// The frame loop toggles every tenth object, so 200 gives 20 toggles at a time.
constexpr int kObjects = 200;
// Must stay even: the nodes are split into two legs of kNodes / 2 each, and the reported node
// count assumes that none is lost.
constexpr int kNodes = 20;

// Gives each path 13 evenly spaced keys from t = 0 to t = 1. The phase shifts the whole wave, so
// the idle and walk clips hold different poses and a cross-fade has something to blend.
std::shared_ptr<AnimationClip> MakeClip(const char* name, const std::vector<std::string>& paths, float phase) {
    auto clip = std::make_shared<AnimationClip>(name, true);
    for (std::size_t n = 0; n < paths.size(); ++n)
        for (int k = 0; k <= 12; ++k) {
            float t = float(k) / 12.0f;
            // One full sine period fits the clip, so the first and last keys nearly agree and a
            // loop shows no jump. Each further node runs 0.05 of a cycle ahead, which puts node 10
            // half a cycle from node 0.
            float a = 20.0f * std::sin(6.283f * (t + phase + 0.05f * float(n)));
            clip->AddEuler(paths[n], t, {a, 0.0f, a * 0.5f});
            clip->AddPosition(paths[n], t, {0.0f, 0.1f * float(n) + 0.02f * a / 20.0f, 0.0f});
        }
    return clip;
}

void BM_Animators(benchmark::State& state) {
    Engine engine;
    // Two chains of ten nodes: "n0/n1/.../n9", like two legs.
    std::vector<std::string> paths;
    // The string p is kept across the inner loop, so each path contains its ancestors: l0, then
    // l0/l1, then l0/l1/l2. These must spell the same names as the objects created in the scene
    // below, or the clips would address nodes that do not exist.
    for (int leg = 0; leg < 2; ++leg) {
        std::string p;
        for (int i = 0; i < kNodes / 2; ++i) {
            if (i) p += '/';
            p += leg ? 'r' : 'l';
            p += std::to_string(i);
            paths.push_back(p);
        }
    }
    auto ctrl = std::make_shared<AnimatorController>("bear");
    ctrl->AddBool("Walking");
    ctrl->AddState("Idle", MakeClip("idle", paths, 0.0f));
    ctrl->AddState("Walking", MakeClip("walk", paths, 0.25f));
    ctrl->AddTransition("Idle", "Walking").If("Walking").Duration(0.25f);
    ctrl->AddTransition("Walking", "Idle").IfNot("Walking").Duration(0.25f);
    std::vector<Animator*> animators;
    // The builder captures the controller and the animator list by reference, so both have to
    // outlive the loading of the scene. All 200 animators share the one controller.
    SceneManager::Register("bench", [&](SceneBuild&) {
        for (int o = 0; o < kObjects; ++o) {
            GameObject& root = GameObject::Create(std::to_string(o).insert(0, "bear"));
            for (int leg = 0; leg < 2; ++leg) {
                Transform* parent = &root.transform();
                for (int i = 0; i < kNodes / 2; ++i)
                    parent = &GameObject::Create(std::string(leg ? "r" : "l") + std::to_string(i), parent).transform();
            }
            animators.push_back(&root.AddComponent<Animator>(ctrl));
        }
    });
    SceneManager::LoadScene("bench");
    engine.Frame(1.0f / 60.0f);
    auto& world = engine.Module<AnimationWorld>();
    if (world.animatorCount() != std::size_t(kObjects)) state.SkipWithError("animators not registered");
    // At frame 30 the toggles hit objects 1, 11, 21 up to 191, and at frame 60 objects 2, 12 and
    // so on. One object therefore changes state every 300 frames, or 5 s of game time.
    int frame = 0;
    for (auto _ : state) {
        // Every 30 frames a tenth of them toggle, so cross-fades are always running somewhere.
        if (++frame % 30 == 0)
            for (int o = frame / 30 % 10; o < kObjects; o += 10)
                animators[std::size_t(o)]->SetBool("Walking", !animators[std::size_t(o)]->GetBool("Walking"));
        // Stepping the animation world directly keeps the rest of the engine's frame out of the
        // timing.
        world.Step(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.counters["nodes"] = double(kObjects * kNodes);
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mt
