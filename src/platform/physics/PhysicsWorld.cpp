/*
 * Owns the Bullet world's setup, its teardown and the order of one fixed step. FixedStep pulls
 * engine changes in, simulates, writes poses back and only then updates triggers, so callbacks see
 * Transforms that match the contacts. The remaining methods adjust or report state held in Impl.
 */
#include "PhysicsWorldImpl.h"

namespace mt {

using namespace physics_detail;

namespace {

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    world.setGravity(ToBt(gravity));
    // Boxes of sleeping objects are no longer refreshed automatically, so code that moves one must
    // call updateSingleAabb.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // These two callbacks are Bullet globals, shared by every world in the process; they replace
    // its default of multiplying the two values.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave first; anything still here is detached so that its own
    // destructor does not reach back into a dead world.
    for (Collider* c : colliders) {
        if (c->state_->inWorld) world.removeCollisionObject(c->state_->object.get());
        c->state_.reset();
    }
    for (Rigidbody* rb : bodies) {
        if (rb->state_->inWorld) world.removeRigidBody(rb->state_->body.get());
        rb->state_.reset();
    }
}

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BeginFrame() { impl_->unloading.clear(); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) { impl_->unloading.push_back(&scene); }

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    // Written this way so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    if (dt != w.dt) {
        w.dt = dt;
        for (Rigidbody* rb : w.bodies) w.ApplySettings(*rb, *rb->state_);
    }
    w.SyncFromTransforms(true);
    // Zero substeps makes Bullet advance once by exactly dt, with no accumulator or interpolation.
    w.world.stepSimulation(dt, 0, dt);
    w.SyncToTransforms();
    w.UpdateTriggers();
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

// Bodies pick the new value up in the next SyncFromTransforms, which compares it with the gravity
// each one last received.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }

}  // namespace mt
