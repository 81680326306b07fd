#pragma once
// The world's Bullet-side state. Its work is spread by concern: PhysicsRegistration.cpp (who is in
// the world), PhysicsShapes.cpp (collision shapes), PhysicsSync.cpp (rebuilds and Transform sync
// between steps), PhysicsTriggers.cpp (trigger pairs and their callbacks), PhysicsQueries.cpp (ray
// casts). Only the physics sources include this.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Collider.h"
#include "PhysicsInternal.h"
#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "platform/engine/Transform.h"

namespace mt {

class GameObject;

namespace physics_detail {

struct MeshShapeCache {
    std::shared_ptr<const TriangleMesh> data;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

inline const ObjectRef* RefOf(const btCollisionObject* o) {
    return static_cast<const ObjectRef*>(o->getUserPointer());
}

inline btTransform WorldTransformOf(const Transform& t) {
    btTransform x;
    x.setOrigin(ToBt(t.position()));
    x.setRotation(ToBt(glm::normalize(t.rotation())));
    return x;
}

// Group and mask as usual, and never two parts of one body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ObjectRef* a = RefOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectRef* b = RefOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(a && b && a->attached && a->attached == b->attached);
    }
};

// Bullet's default pools hold 4096 contact manifolds and pair algorithms, about 4 MB allocated
// up front; past its pool it takes more from the heap, so a smaller one costs nothing in play.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{physics_detail::CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    std::uint64_t nextId = 1;

    struct Pair {
        Collider* a;
        Collider* b;
        bool entered = false;   // its enter went out; only then does an exit
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    std::map<Key, Pair> pairs;

    std::unordered_map<const TriangleMesh*, std::weak_ptr<physics_detail::MeshShapeCache>> meshes;
    std::vector<const Scene*> unloading;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float dt = 0.02f;

    Impl();
    ~Impl();

    // Registration.
    static Rigidbody* RegisteredBodyOn(const GameObject& o);
    static Rigidbody* AttachedBody(const Collider& c);
    void MarkDirty(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void MarkAttachedDirty(Rigidbody& rb);
    bool Unloading(const Collider& c) const;

    // Shapes.
    std::shared_ptr<physics_detail::MeshShapeCache> MeshFor(const std::shared_ptr<const TriangleMesh>& data);
    std::unique_ptr<btCollisionShape> BuildShape(Collider& c, const ColliderShape& s, const glm::vec3& scale,
                                                 bool convexOnly, physics_detail::ColliderState& st);

    // Rebuilding and syncing between steps.
    void RebuildCollider(Collider& c);
    btTransform ColliderTransform(const Collider& c, const physics_detail::ColliderState& st) const;
    void RebuildBody(Rigidbody& rb);
    void ApplySettings(Rigidbody& rb, physics_detail::BodyState& st);
    void Flush();
    void SyncFromTransforms(bool applyMoves);
    void SyncToTransforms();

    // Triggers.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    void UpdateTriggers();
    void DeliverTo(GameObject& target, Collider& other, bool enter);
    void Deliver(Collider& a, Collider& b, bool enter);
    void EndPairsOf(Collider& c, bool notify);

    // Queries.
    struct RayFilter;
    std::vector<RaycastHit> Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                                 bool hitTriggers, bool all);
};

}  // namespace mt
