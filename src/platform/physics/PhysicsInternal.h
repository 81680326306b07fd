#pragma once
// Bullet-side state of the physics components. Only the physics sources include this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Collider.h"
#include "Rigidbody.h"

namespace mt {
namespace physics_detail {

// Collision groups. Static pairs never meet, kinematic pairs meet only through triggers, and a
// trigger meets what it could report (one side must have a Rigidbody).
enum Group : int {
    kSolidStatic = 1,
    kSolidKinematic = 2,   // kinematic bodies, and solid colliders below a body that follow it
    kSolidDynamic = 4,
    kTriggerStatic = 8,
    kTriggerBody = 16,     // triggers with an attached Rigidbody
};

inline int MaskFor(int group) {
    switch (group) {
        case kSolidStatic: return kSolidDynamic | kTriggerBody;
        case kSolidKinematic: return kSolidDynamic | kTriggerBody | kTriggerStatic;
        case kSolidDynamic: return kSolidStatic | kSolidKinematic | kSolidDynamic | kTriggerStatic | kTriggerBody;
        case kTriggerStatic: return kSolidKinematic | kSolidDynamic | kTriggerBody;
        default: return kSolidStatic | kSolidKinematic | kSolidDynamic | kTriggerStatic | kTriggerBody;
    }
}

// What a Bullet object's user pointer refers to.
struct ObjectRef {
    Collider* collider = nullptr;       // an object of its own
    Rigidbody* body = nullptr;          // a body made of its object's solid colliders
    const Rigidbody* attached = nullptr;
};

struct MeshShapeCache;

struct ColliderState {
    PhysicsWorld* world = nullptr;
    std::uint64_t id = 0;
    bool dirty = true;
    ColliderShape applied;
    glm::vec3 appliedScale{1.0f};
    bool appliedTrigger = false;
    float appliedFriction = 0, appliedBounciness = 0;
    std::uint64_t syncedRevision = 0;

    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshShapeCache> mesh;
    std::unique_ptr<btCollisionObject> object;   // when not part of a body
    bool inWorld = false;
    ObjectRef ref;
    Rigidbody* partOf = nullptr;   // the same object's body, for solid colliders
    Rigidbody* attached = nullptr;
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    bool dirty = true;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> parts;                       // compound child i is parts[i]
    std::vector<std::unique_ptr<btCollisionShape>> retired;   // children's old shapes, freed at rebuild
    bool inWorld = false;
    ObjectRef ref;
    std::uint64_t syncedRevision = 0;
    bool pendingMove = false;
    bool movedKinematic = false;
    btTransform moveTarget;
    // Applied settings, compared every step.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true;
    glm::vec3 gravity{0.0f};
};

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace physics_detail
}  // namespace mt
