// Costs of the object model: copying templates, and one frame of many behaviours.
#include <benchmark/benchmark.h>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

using namespace mt;

namespace {

// The callbacks do almost nothing, so the measured time is mostly the engine's cost of reaching
// them.
class Spin : public Behaviour {
    MT_COMPONENT(Spin)
public:
    float angle = 0;
    int fixedSteps = 0;
    void Awake() override { angle = 1; }
    void Update() override { angle += 0.5f; }
    void FixedUpdate() override { ++fixedSteps; }
};
// Inherits Spin's callbacks unchanged but is a component type of its own, so one object can carry
// several distinct types.
class Bob : public Spin {
    MT_COMPONENT(Bob)
};
class Sway : public Spin {
    MT_COMPONENT(Sway)
};

// The template is a chain ten objects deep with three components on each, so one Instantiate
// copies 10 objects and 30 components and has to rebuild the nesting.
void BM_InstantiateTemplate(benchmark::State& state) {
    Engine engine;
    GameObject& tpl = engine.currentScene()->CreateTemplate("Tree");
    Transform* parent = &tpl.transform();
    for (int i = 0; i < 10; ++i) {
        GameObject& o = i == 0 ? tpl : GameObject::Create(std::to_string(i), parent);
        o.AddComponent<Spin>();
        o.AddComponent<Bob>();
        o.AddComponent<Sway>();
        parent = &o.transform();
    }
    std::vector<GameObject*> copies;
    for (auto _ : state) {
        copies.push_back(&Instantiate(tpl));
        // Copies are cleared a thousand at a time with the timer paused, which bounds memory and
        // keeps destruction out of the result. The pointers are dropped only after the frame that
        // follows Destroy.
        if (copies.size() == 1000) {
            state.PauseTiming();
            for (GameObject* c : copies) Destroy(c);
            engine.Frame(0.0f);
            copies.clear();
            state.ResumeTiming();
        }
    }
    // An inverted rate is time divided by count, in seconds: a copy taking 1 microsecond counts as
    // ten objects and prints as 100n.
    state.counters["ns/object"] =
        benchmark::Counter(double(state.iterations()) * 10, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateTemplate);

void BM_FrameOf1000Behaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) GameObject::Create(std::to_string(i)).AddComponent<Spin>();
    engine.Frame(0.02f);   // Start
    for (auto _ : state) engine.Frame(0.02f);   // one fixed step and one update each
    state.counters["ns/behaviour"] =
        benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf1000Behaviours);

}  // namespace
