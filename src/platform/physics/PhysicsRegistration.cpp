/*
 * Enters colliders and bodies into the physics world and takes them out, noting what has to be
 * rebuilt. A component counts as registered while it has a state_: Add creates it, Remove resets
 * it, and repeating either does nothing. Add puts nothing into the Bullet world itself but queues
 * the component on a dirty list. A change to a body also queues the colliders on its object and
 * below, since their attachment may have changed.
 */
#include "PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace mt {

using namespace physics_detail;

// Only bodies in this world count, not ones whose OnEnable is still to come or that are
// being taken apart.
Rigidbody* PhysicsWorld::Impl::RegisteredBodyOn(const GameObject& o) {
    for (Rigidbody* rb : o.GetComponents<Rigidbody>())
        if (rb->state_) return rb;
    return nullptr;
}
// Walks up like Collider::attachedRigidbody, but asks for registration instead of the enabled
// flag.
Rigidbody* PhysicsWorld::Impl::AttachedBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = RegisteredBodyOn(t->gameObject())) return rb;
    return nullptr;
}

// The dirty flag mirrors membership in the list, so a component is queued at most once and
// repeated calls are cheap.
void PhysicsWorld::Impl::MarkDirty(Collider& c) {
    if (!c.state_ || c.state_->dirty) return;
    c.state_->dirty = true;
    dirtyColliders.push_back(&c);
}
void PhysicsWorld::Impl::MarkDirty(Rigidbody& rb) {
    if (!rb.state_ || rb.state_->dirty) return;
    rb.state_->dirty = true;
    dirtyBodies.push_back(&rb);
}
// Colliders on the body's object and below it: their body and groups depend on it.
void PhysicsWorld::Impl::MarkAttachedDirty(Rigidbody& rb) {
    for (Collider* c : colliders)
        if (c->transform().IsChildOf(rb.transform())) MarkDirty(*c);
}

bool PhysicsWorld::Impl::Unloading(const Collider& c) const {
    Scene* s = c.gameObject().scene();
    return std::find(unloading.begin(), unloading.end(), s) != unloading.end();
}

void PhysicsWorld::Add(Collider& c) {
    Impl& w = *impl_;
    if (c.state_) return;
    c.state_ = std::make_unique<ColliderState>();
    c.state_->world = this;
    c.state_->id = w.nextId++;
    // A new state starts out dirty, and MarkDirty would then return without queuing it.
    c.state_->dirty = false;
    w.colliders.push_back(&c);
    w.MarkDirty(c);
    if (c.isTrigger && c.shape().kind == ColliderShape::Kind::Mesh)
        Log::Warning("A triangle-mesh trigger on \"" + c.gameObject().name() + "\" only meets convex colliders");
}

void PhysicsWorld::Remove(Collider& c, bool notify) {
    Impl& w = *impl_;
    if (!c.state_) return;
    ColliderState& st = *c.state_;
    if (st.inWorld) w.world.removeCollisionObject(st.object.get());
    st.inWorld = false;
    if (st.partOf && st.partOf->state_) {
        // The body's compound still points at this shape, so it is parked with the body until the
        // rebuild instead of being freed here.
        if (st.shape) st.partOf->state_->retired.push_back(std::move(st.shape));
        w.MarkDirty(*st.partOf);
    }
    std::erase(w.colliders, &c);
    // The lists hold plain pointers, so none may outlast the collider's registration.
    std::erase(w.dirtyColliders, &c);
    // Leaving the world while inside a trigger counts as leaving it. The state goes after the
    // exits, which look up the pairs by the collider's id.
    w.EndPairsOf(c, notify);
    c.state_.reset();
}

void PhysicsWorld::Add(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.state_) return;
    rb.state_ = std::make_unique<BodyState>();
    BodyState& st = *rb.state_;
    st.world = this;
    st.dirty = false;
    // Bullet treats mass 0 as static, hence the lower limit. The body starts with the empty shape
    // as a placeholder.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, &st.empty);
    st.body = std::make_unique<btRigidBody>(info);
    st.ref.body = &rb;
    st.ref.attached = &rb;
    // Queries get from the Bullet object back to the component through this pointer. It points
    // into the state, so both must live equally long.
    st.body->setUserPointer(&st.ref);
    btTransform x = WorldTransformOf(rb.transform());
    st.body->setWorldTransform(x);
    st.body->setInterpolationWorldTransform(x);
    st.syncedRevision = rb.transform().revision();
    if (!rb.isKinematic()) {
        st.body->setLinearVelocity(ToBt(rb.velocity_));
        st.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    w.bodies.push_back(&rb);
    w.MarkDirty(rb);
    // Colliders registered before this body may now belong to it.
    w.MarkAttachedDirty(rb);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    Impl& w = *impl_;
    if (!rb.state_) return;
    BodyState& st = *rb.state_;
    if (st.inWorld) w.world.removeRigidBody(st.body.get());
    for (Collider* c : st.parts)
        if (c->state_) c->state_->partOf = nullptr;
    // Catches colliders that refer to this body without being among its parts; their pointer would
    // outlive the registration.
    for (Collider* c : w.colliders)
        if (c->state_->partOf == &rb) c->state_->partOf = nullptr;
    std::erase(w.bodies, &rb);
    std::erase(w.dirtyBodies, &rb);
    // A body that is added again starts at rest unless a velocity is set in between.
    rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
    rb.state_.reset();
    // With the state gone, RegisteredBodyOn no longer finds this body, so the queued colliders can
    // attach to one further up or to none.
    w.MarkAttachedDirty(rb);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    impl_->MarkDirty(rb);
    impl_->MarkAttachedDirty(rb);
}

}  // namespace mt
