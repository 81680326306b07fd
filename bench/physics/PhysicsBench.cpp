// One physics step of a level-sized scene: 500 static boxes, 20 trigger volumes and 10 balls
// rolling in circles through them, including the trigger enter/exit bookkeeping.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace mt;

namespace {

// events must be set before the first trigger callback, which dereferences it unchecked. Zones and
// balls share one int, so the total counts callbacks delivered, not distinct overlaps.
class Counter : public Behaviour {
    MT_COMPONENT(Counter)
public:
    int* events = nullptr;
    void OnTriggerEnter(Collider&) override { ++*events; }
    void OnTriggerExit(Collider&) override { ++*events; }
};

void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    int events = 0;
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition(glm::vec3(60, -0.5f, 30));
    floor.AddComponent<BoxCollider>().size = glm::vec3(120, 1, 60);
    // 500 obstacles on a grid, leaving lanes for the balls.
    for (int i = 0; i < 500; ++i) {
        GameObject& o = GameObject::Create("Stone");
        // The remainder picks one of 50 columns and the quotient one of 10 rows: stone 57 is in
        // column 7, row 1, at x = 18.45 and z = 7.6.
        float x = 2.0f + float(i % 50) * 2.35f, z = 2.0f + float(i / 50) * 5.6f;
        o.transform().SetPosition(glm::vec3(x, 0.5f, z));
        o.transform().SetEulerAngles(glm::vec3(0, float(i * 37 % 360), 0));
        o.AddComponent<BoxCollider>().size = glm::vec3(0.8f, 1, 0.8f);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& t = GameObject::Create("Zone");
        // The zones form a 5 by 4 grid over x 20 to 36 and z 14 to 26, around the point the balls
        // circle, so that balls keep entering and leaving them.
        t.transform().SetPosition(glm::vec3(20.0f + 4.0f * float(i % 5), 0.5f, 14.0f + 4.0f * float(i / 5)));
        auto& box = t.AddComponent<BoxCollider>();
        box.size = glm::vec3(1.5f, 1, 1.5f);
        box.isTrigger = true;
        t.AddComponent<Counter>().events = &events;
    }
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 10; ++i) {
        GameObject& b = GameObject::Create("Ball");
        // Ball 0 starts exactly on the centre of the circling and the others at 1.2 unit steps
        // along x.
        b.transform().SetPosition(glm::vec3(30.0f + 1.2f * float(i), 0.5f, 20.0f));
        b.AddComponent<SphereCollider>().radius = 0.4f;
        balls.push_back(&b.AddComponent<Rigidbody>());
        b.AddComponent<Counter>().events = &events;
    }
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    const glm::vec3 centre(30, 0, 20);
    // Drives each ball along the tangent of its circle with force 8 and pulls it inwards in
    // proportion to its distance, for example with 2 at radius 4. Without the pull the balls would
    // drift outwards.
    auto push = [&] {
        for (Rigidbody* rb : balls) {
            glm::vec3 r = rb->transform().position() - centre;
            r.y = 0;
            // The small x offset keeps the vector from being zero for ball 0, which starts at the
            // centre; normalising a zero vector would give NaN.
            glm::vec3 tangent = glm::normalize(glm::vec3(-r.z, 0, r.x) + glm::vec3(0.001f, 0, 0));
            rb->AddForce(tangent * 8.0f - r * 0.5f);
        }
    };
    for (int i = 0; i < 100; ++i) {   // settle and get rolling
        push();
        world.FixedStep(0.02f);
    }
    // Drops the events of the 100 warm-up steps, since the counter below divides by the timed
    // iterations alone.
    events = 0;
    for (auto _ : state) {
        push();
        // The force is applied anew before every step, as in the warm-up.
        world.FixedStep(0.02f);
    }
    state.counters["colliders"] = double(world.colliderCount());
    state.counters["trigger_events_per_step"] = double(events) / double(state.iterations());
    state.SetLabel("us per step in Time column");
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
