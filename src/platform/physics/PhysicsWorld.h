#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "Physics.h"
#include "platform/engine/Engine.h"

namespace mt {

class Collider;
class Rigidbody;
class Scene;

// The physics world of one engine (Engine::Current().Module<PhysicsWorld>()). Each fixed step it
// takes Transform changes into the bodies, steps by exactly the fixed step, writes dynamic bodies
// back into their Transforms and then delivers trigger enter/exit to the behaviours of both
// objects. Bodies join and leave between steps only.
class PhysicsWorld : public EngineModule {
public:
    static constexpr int kOrder = 100;

    PhysicsWorld();
    ~PhysicsWorld() override;

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                 int layerMask, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask, bool hitTriggers);

    // Counts for tests and benchmarks.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::size_t triggerPairCount() const;

    // Used by the components.
    void Add(Collider& c);
    void Remove(Collider& c, bool notify = true);   // notify: deliver the trigger exits
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);   // kinematic switched

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mt
