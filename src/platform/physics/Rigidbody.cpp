/*
 * Implements the body component as a front for its Bullet body. While state_ exists, velocities
 * and poses are read from Bullet; otherwise the stored fields and the Transform answer. OnEnable
 * joins the physics world, and OnDisable or the destructor leaves it. Kinematic moves are only
 * queued here and take effect in SyncFromTransforms at the next step.
 */
#include "Rigidbody.h"

#include "PhysicsInternal.h"
#include "PhysicsWorld.h"
#include "platform/engine/GameObject.h"

namespace mt {

using namespace physics_detail;

Rigidbody::Rigidbody() = default;

// state_ is not copied, so the copy starts outside the world and needs its own OnEnable to join.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      maxAngularVelocity(other.maxAngularVelocity),
      kinematic_(other.kinematic_),
      freezeRotation_(other.freezeRotation_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_) {}

Rigidbody::~Rigidbody() {
    if (state_ && state_->world) state_->world->Remove(*this);
}

void Rigidbody::OnEnable() { Engine::Current().Module<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    if (state_ && state_->world) state_->world->Remove(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Neither way keeps a velocity: a kinematic body has none of its own, and one switched back
    // must not fly off with the velocity inferred from its last kinematic moves.
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
    if (state_ && state_->world) {
        state_->body->setLinearVelocity(btVector3(0, 0, 0));
        state_->body->setAngularVelocity(btVector3(0, 0, 0));
        state_->world->BodyChanged(*this);
    }
}

// The angular factor only stops new torque from acting, so the spin already present has to be
// zeroed as well.
void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = glm::vec3(0.0f);
    if (state_) {
        state_->body->setAngularFactor(freeze ? 0.0f : 1.0f);
        if (freeze) state_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

glm::vec3 Rigidbody::velocity() const {
    // Bullet infers a velocity for a moved kinematic body; it is hidden here and reported as zero.
    if (state_) return kinematic_ ? glm::vec3(0.0f) : ToGlm(state_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (kinematic_) return;
    velocity_ = v;
    if (state_) state_->body->setLinearVelocity(ToBt(v));
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (state_) return kinematic_ ? glm::vec3(0.0f) : ToGlm(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (kinematic_ || freezeRotation_) return;
    angularVelocity_ = w;
    if (state_) state_->body->setAngularVelocity(ToBt(w));
}

// Force and Acceleration accumulate in Bullet until the step, which divides by mass; multiplying
// by m first cancels that. Impulse and VelocityChange alter the velocity at once. With mass 2, a
// value of 10 gives an acceleration of 5 as Force and 10 as Acceleration, and a speed gain of 5 as
// Impulse and 10 as VelocityChange.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody& b = *state_->body;
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * m)); break;
        case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force / m)); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(force)); break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!state_ || kinematic_ || freezeRotation_) return;
    btRigidBody& b = *state_->body;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Acceleration: {
            // torque = I * alpha, with the world inertia tensor
            btMatrix3x3 inv = b.getInvInertiaTensorWorld();
            // A singular tensor has no inverse, so in that case the torque is dropped.
            if (inv.determinant() != 0) b.applyTorque(inv.inverse() * t);
            break;
        }
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t); break;
    }
}

glm::vec3 Rigidbody::position() const {
    // A queued move is reported as if already made, so reading the position after MovePosition
    // returns the new value before the step runs.
    if (state_) return ToGlm((state_->pendingMove ? state_->moveTarget : state_->body->getWorldTransform()).getOrigin());
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (state_)
        return ToGlm((state_->pendingMove ? state_->moveTarget : state_->body->getWorldTransform()).getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (state_ && kinematic_) {
        // The first queued move starts from the current pose, so moving only the position keeps
        // the rotation. A later MoveRotation before the same step adds to this target instead of
        // replacing it.
        if (!state_->pendingMove) state_->moveTarget = state_->body->getWorldTransform();
        state_->moveTarget.setOrigin(ToBt(p));
        state_->pendingMove = true;
    } else {
        // For a dynamic body in the world, the body itself jumps at the next SyncFromTransforms,
        // and position() returns the old place until then.
        transform().SetPosition(p);
    }
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (state_ && kinematic_) {
        if (!state_->pendingMove) state_->moveTarget = state_->body->getWorldTransform();
        // Normalised because Bullet expects a unit quaternion for a rotation.
        state_->moveTarget.setRotation(ToBt(glm::normalize(q)));
        state_->pendingMove = true;
    } else {
        transform().SetRotation(q);
    }
}

}  // namespace mt
