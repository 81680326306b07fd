#pragma once
#include <functional>
#include <string>

#include "PlayerSpy.h"
#include "core/HashIDs.h"
#include "core/Tags.h"
#include "kit/HeadlessWorld.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt::test {

// One frame is one physics step, so trigger entries and waits line up frame by frame.
constexpr float kStep = 0.02f;

// A 30 x 30 floor (top at y = 0) with a navmesh, the scene's HashIDs, and a kinematic player
// ball far away from everything until a test moves it.
struct EnemyWorld {
    kit::HeadlessWorld world{kStep};
    GameObject* player = nullptr;
    Scene* scene = nullptr;
    HashIDs* hash = nullptr;

    static constexpr glm::vec3 kAway{14.0f, 0.5f, -14.0f};

    EnemyWorld() { PlayerSpy::Reset(); }

    // `build` adds the templates it needs; the navmesh is built after the first frame.
    void Open(const std::function<void(Scene&)>& build = {}) {
        scene = &world.Open("Enemies", [&](Scene& s) {
            GameObject& floor = s.CreateObject("Floor");
            floor.transform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().size = {30, 1, 30};
            floor.AddComponent<NavMeshSurface>();

            GameObject& controller = s.CreateObject("GameController");
            controller.SetTag(Tags::gameController);
            hash = &controller.AddComponent<HashIDs>();

            player = &s.CreateObject("Player");
            player->SetTag(Tags::player);
            player->transform().SetPosition(kAway);
            player->AddComponent<SphereCollider>().radius = 0.5f;
            player->AddComponent<Rigidbody>().SetKinematic(true);
            player->AddComponent<PlayerSpy>();
            if (build) build(s);
        });
        Engine::Current().Module<NavigationWorld>().Build(*scene);
    }

    // A kinematic ball of another kind, for "any other body".
    GameObject& AddBall(const std::string& name, const glm::vec3& at) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.4f;
        o.AddComponent<Rigidbody>().SetKinematic(true);
        return o;
    }

    void MovePlayer(const glm::vec3& to) { player->transform().SetPosition(to); }
    void Step(int frames = 1) { world.Step(frames); }
    void StepSeconds(float s) { world.StepSeconds(s); }
};

}  // namespace mt::test

namespace mt::test {

// Puts the player at `local` in the enemy's space for one frame, then takes it away again:
// exactly one entry into whatever volumes lie there.
inline void Poke(EnemyWorld& w, const GameObject& enemy, const glm::vec3& local) {
    w.MovePlayer(enemy.transform().TransformPoint(local));
    w.Step();
    w.MovePlayer(EnemyWorld::kAway);
    w.Step();
}

inline float Seconds() { return Time::time(); }

}  // namespace mt::test
