// Navmesh build at level start: a 120 x 60 floor with 300 obstacles (walls, stones and trees),
// and one frame of 20 patrolling agents on it.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

using namespace mt;

namespace {

// The fixed seed gives both benchmarks the same obstacles, so their numbers stay comparable
// between runs. An Engine must exist first, since the objects go into its current scene.
void BuildLevel() {
    Random::InitState(7);
    GameObject& floor = GameObject::Create("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, and it covers x from 0 to
    // 120 and z from 0 to 60.
    floor.transform().SetPosition(glm::vec3(60, -0.5f, 30));
    floor.AddComponent<BoxCollider>().size = glm::vec3(120, 1, 60);
    floor.AddComponent<NavMeshSurface>();
    for (int i = 0; i < 300; ++i) {
        GameObject& o = GameObject::Create("Obstacle");
        o.transform().SetPosition(glm::vec3(Random::Range(2.0f, 118.0f), 0, Random::Range(2.0f, 58.0f)));
        o.transform().SetEulerAngles(glm::vec3(0, Random::Range(0.0f, 359.0f), 0));
        // The remainder gives exactly 100 obstacles of each shape.
        switch (i % 3) {
            case 0: {   // wall piece
                auto& b = o.AddComponent<BoxCollider>();
                b.size = glm::vec3(3, 2, 0.5f);
                // Raised by half its height, so the wall spans y 0 to 2 instead of sinking into
                // the floor.
                b.center = glm::vec3(0, 1, 0);
                break;
            }
            case 1: {   // stone
                auto& s = o.AddComponent<SphereCollider>();
                s.radius = Random::Range(0.3f, 0.8f);
                // The sphere's centre stays at floor level, so only its upper half sticks out.
                break;
            }
            default: {   // tree trunk
                auto& c = o.AddComponent<CapsuleCollider>();
                c.radius = 0.3f;
                c.height = 8;
                c.center = glm::vec3(0, 4, 0);
                break;
            }
        }
    }
}

void BM_NavMeshBuild(benchmark::State& state) {
    Engine engine;
    // Log output to stderr would otherwise be timed along with the work.
    Log::SetStderr(false);
    BuildLevel();
    Scene& scene = *engine.currentScene();
    std::size_t polys = 0;
    for (auto _ : state) {
        // The scene does not change between iterations, so each one repeats the same complete
        // build.
        auto mesh = NavMeshBuilder::Build(scene);
        polys = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = double(polys);
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_AgentsFrame(benchmark::State& state) {
    Engine engine;
    Log::SetStderr(false);
    BuildLevel();
    NavigationWorld& nav = engine.Module<NavigationWorld>();
    // The mesh is built once, before the agents exist and outside the timing.
    nav.Build(*engine.currentScene());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        GameObject& o = GameObject::Create("Wolf");
        // The agents start in a row at z = 5, from x = 5 to x = 109.5.
        o.transform().SetPosition(glm::vec3(5.0f + 5.5f * float(i), 0, 5));
        agents.push_back(&o.AddComponent<NavAgent>());
    }
    // Frame 0 passes the test below, so destinations are handed out in the first timed frame and
    // again every 300 frames, or 5 s of game time. Those frames include the cost of the requests.
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 300 == 0)
            for (std::size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(glm::vec3(Random::Range(5.0f, 115.0f), 0, Random::Range(5.0f, 55.0f)));
        engine.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
