/*
 * Keeps Bullet's objects and the engine's components in agreement around a simulation step.
 * SyncFromTransforms compares colliders and bodies with the values last applied, marks what
 * differs, calls Flush, and then pushes moved Transforms and queued kinematic moves into Bullet.
 * SyncToTransforms carries the simulated poses back. Flush rebuilds colliders before bodies,
 * because a body's shape is assembled from shapes that its colliders own. Stored Transform
 * revisions let both directions tell an outside edit from a write made here.
 */
#include "PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace mt {

using namespace physics_detail;

namespace {

// Damping per step that matches v *= 1 / (1 + drag * dt), in Bullet's (1 - d)^dt form.
float DampingFor(float drag, float dt) {
    // Also keeps a zero dt out of the 1 / dt below.
    if (drag <= 0 || dt <= 0) return 0.0f;
    // With drag 1 and dt 0.02 the wanted factor is 1 / 1.02 = 0.980. Raised to 1 / dt = 50 that is
    // about 0.372, so d is about 0.628, and Bullet's (1 - d)^0.02 gives 0.980 again.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// A solid collider with a registered body on its own object becomes a part of that body and gets
// no collision object in the world. Triggers and other solids get an object of their own.
void PhysicsWorld::Impl::RebuildCollider(Collider& c) {
    ColliderState& st = *c.state_;
    Transform& t = c.transform();
    Rigidbody* rb = RegisteredBodyOn(c.gameObject());
    Rigidbody* partOf = (!c.isTrigger && rb) ? rb : nullptr;
    // The body being left must be rebuilt too, since its Bullet shape still refers to this
    // collider's shape.
    if (st.partOf && st.partOf != partOf) MarkDirty(*st.partOf);
    if (partOf) MarkDirty(*partOf);
    if (st.inWorld) {
        world.removeCollisionObject(st.object.get());
        st.inWorld = false;
    }
    // The old body's Bullet shape points at this one until RebuildBody replaces it, so ownership
    // moves to the body's retired list instead of freeing it here. This has to happen before
    // partOf and shape are overwritten below.
    if (st.partOf && st.partOf->state_ && st.shape) st.partOf->state_->retired.push_back(std::move(st.shape));

    // SyncFromTransforms compares the live fields with these copies to notice later edits.
    st.applied = c.shape();
    st.appliedScale = t.lossyScale();
    st.appliedTrigger = c.isTrigger;
    st.appliedFriction = c.friction;
    st.appliedBounciness = c.bounciness;
    st.partOf = partOf;
    st.attached = AttachedBody(c);
    st.ref.collider = &c;
    st.ref.attached = st.attached;
    // Bullet's triangle mesh shapes cannot serve a moving dynamic body, so parts of a
    // non-kinematic body ask for a convex shape.
    bool convexOnly = partOf && !partOf->isKinematic();
    st.shape = BuildShape(c, st.applied, st.appliedScale, convexOnly, st);
    st.syncedRevision = t.revision();
    st.dirty = false;
    if (partOf) return;

    if (!st.object) st.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *st.object;
    o.setCollisionShape(st.shape.get());
    o.setUserPointer(&st.ref);
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    o.setWorldTransform(ColliderTransform(c, st));
    int group;
    // The collision object is reused across rebuilds, so flags from an earlier role, such as a
    // former trigger's, are cleared first.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger) {
        group = st.attached ? kTriggerBody : kTriggerStatic;
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else {
        group = st.attached ? kSolidKinematic : kSolidStatic;
    }
    flags |= st.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    world.addCollisionObject(&o, group, MaskFor(group));
    // Objects that follow a body must keep meeting statics; plain statics may sleep, so the
    // world leaves their boxes alone until they move.
    o.forceActivationState(st.attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    st.inWorld = true;
}

// A Bullet transform holds no scale. The scale therefore reaches the centre through TransformPoint
// and the shape through BuildShape.
btTransform PhysicsWorld::Impl::ColliderTransform(const Collider& c, const ColliderState& st) const {
    const Transform& t = c.transform();
    btTransform x;
    x.setRotation(ToBt(glm::normalize(t.rotation())));
    x.setOrigin(ToBt(t.TransformPoint(st.applied.center)));
    return x;
}

// Needs the shapes of its parts to be built already. The body leaves the world while shape, mass
// and flags change and is added again at the end, because the filter group and mask are given only
// on adding.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    btRigidBody& body = *st.body;
    if (st.inWorld) {
        world.removeRigidBody(&body);
        st.inWorld = false;
    }
    st.parts.clear();
    for (Collider* c : rb.gameObject().GetComponents<Collider>())
        if (c->state_ && c->state_->partOf == &rb && c->state_->shape) st.parts.push_back(c);

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &st.empty;
    // A lone centred part can serve as the body's shape directly. An offset one needs a compound,
    // which is what stores the offset.
    if (st.parts.size() == 1 && st.parts[0]->state_->applied.center == glm::vec3(0.0f)) {
        shape = st.parts[0]->state_->shape.get();
    } else if (!st.parts.empty()) {
        // Children are added in the order of st.parts, and ColliderOf relies on this to turn a
        // child index back into a collider.
        compound = std::make_unique<btCompoundShape>(false, int(st.parts.size()));
        for (Collider* c : st.parts) {
            btTransform local = btTransform::getIdentity();
            // The body's transform is unscaled, so the offset is scaled here: centre (1, 0, 0) at
            // scale 2 gives (2, 0, 0).
            local.setOrigin(ToBt(c->state_->applied.center * c->state_->appliedScale));
            compound->addChildShape(local, c->state_->shape.get());
        }
        shape = compound.get();
    }
    // The new shape is set first; only then may the old compound and the retired part shapes be
    // freed, as the body pointed at them until now.
    body.setCollisionShape(shape);
    st.compound = std::move(compound);
    st.retired.clear();

    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic()) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        // Bullet treats mass 0 as immovable, so a dynamic body with zero or negative mass gets
        // 0.0001 instead.
        float m = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // With no part to derive inertia from, 2/5 * m * r^2 with r = 0.5 gives 0.1 * m, or 0.2
        // per axis for mass 2.
        if (st.parts.empty())
            inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);   // a solid ball of radius 0.5
        else
            shape->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
    }
    body.updateInertiaTensor();
    // Holds the unclamped field, so that a mass of 0 does not look changed on every sync.
    st.mass = rb.mass;
    // A Bullet body has one friction and one restitution, so the first part's values stand for all
    // parts.
    if (!st.parts.empty()) {
        body.setFriction(st.parts[0]->friction);
        body.setRestitution(st.parts[0]->bounciness);
    }
    // Must follow setMassProps, because Bullet's setGravity turns the acceleration into a force
    // using the current mass.
    ApplySettings(rb, st);
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    if (rb.isKinematic()) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    int group = rb.isKinematic() ? kSolidKinematic : kSolidDynamic;
    // A mask of 0 fails the pair filter against everything, so a body without parts still moves
    // but touches nothing.
    world.addRigidBody(&body, group, st.parts.empty() ? 0 : MaskFor(group));
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!rb.useGravity || rb.isKinematic()) body.setGravity(btVector3(0, 0, 0));
    st.inWorld = true;
    st.dirty = false;
}

// Applies what can change without a rebuild and records it for comparison. It depends on dt
// through the damping, so FixedStep calls it for the bodies whenever the step length changes.
void PhysicsWorld::Impl::ApplySettings(Rigidbody& rb, BodyState& st) {
    btRigidBody& body = *st.body;
    st.drag = rb.drag;
    st.angularDrag = rb.angularDrag;
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    st.useGravity = rb.useGravity;
    st.gravity = gravity;
    int f = body.getFlags();
    if (rb.useGravity) {
        body.setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
        if (!rb.isKinematic()) body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(f | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::Flush() {
    // Rebuilding a collider can mark its body; a body never marks colliders.
    while (!dirtyColliders.empty()) {
        // Swapping the list out lets marks made during the loop go into the member vector without
        // disturbing the iteration. A collider listed twice is rebuilt once, since the rebuild
        // clears its dirty flag.
        std::vector<Collider*> list;
        list.swap(dirtyColliders);
        for (Collider* c : list)
            if (c->state_ && c->state_->dirty) RebuildCollider(*c);
    }
    std::vector<Rigidbody*> list;
    list.swap(dirtyBodies);
    for (Rigidbody* rb : list)
        if (rb->state_ && rb->state_->dirty) RebuildBody(*rb);
}

// Engine-side edits into the world: changed fields, scales and moved Transforms.
void PhysicsWorld::Impl::SyncFromTransforms(bool applyMoves) {
    for (Collider* c : colliders) {
        ColliderState& st = *c->state_;
        if (st.dirty) continue;
        if (c->isTrigger != st.appliedTrigger || c->friction != st.appliedFriction ||
            c->bounciness != st.appliedBounciness || !(c->shape() == st.applied)) {
            MarkDirty(*c);
            continue;
        }
        std::uint64_t rev = c->transform().revision();
        if (rev == st.syncedRevision) continue;
        st.syncedRevision = rev;
        // Scale is built into the shape, so a change of scale needs a rebuild, while a plain move
        // only needs the new transform below.
        if (c->transform().lossyScale() != st.appliedScale) {
            MarkDirty(*c);
            continue;
        }
        // A part of a body has no object in the world and is carried by the body's own transform.
        if (st.inWorld) {
            st.object->setWorldTransform(ColliderTransform(*c, st));
            world.updateSingleAabb(st.object.get());
        }
    }
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        // Mass also determines the inertia, so it takes a full rebuild; drag and gravity are
        // handled after the flush.
        if (!st.dirty && rb->mass != st.mass) MarkDirty(*rb);
    }
    Flush();
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        btRigidBody& body = *st.body;
        if (rb->drag != st.drag || rb->angularDrag != st.angularDrag || rb->useGravity != st.useGravity ||
            st.gravity != gravity)
            ApplySettings(*rb, st);
        std::uint64_t rev = rb->transform().revision();
        // A queued move wins over a Transform edit made before the same step: recording rev here
        // drops that edit, and SyncToTransforms later overwrites the Transform. With applyMoves
        // false the move stays queued.
        if (applyMoves && st.pendingMove) {
            // Only the world transform: the step infers the velocity that pushes others.
            body.setWorldTransform(st.moveTarget);
            st.pendingMove = false;
            st.movedKinematic = true;
            st.syncedRevision = rev;
            world.updateSingleAabb(&body);
        } else if (rev != st.syncedRevision) {
            btTransform x = WorldTransformOf(rb->transform());
            body.setWorldTransform(x);
            body.setInterpolationWorldTransform(x);   // a teleport carries no velocity
            st.syncedRevision = rev;
            world.updateSingleAabb(&body);
        }
    }
}

void PhysicsWorld::Impl::SyncToTransforms() {
    for (Rigidbody* rb : bodies) {
        BodyState& st = *rb->state_;
        btRigidBody& body = *st.body;
        if (!rb->isKinematic()) {
            if (rb->freezeRotation()) body.setAngularVelocity(btVector3(0, 0, 0));
            btVector3 w = body.getAngularVelocity();
            // A limit of 50 and a spin of 100 scale w by 0.5, keeping its axis. A limit of zero or
            // less means no limit.
            if (rb->maxAngularVelocity > 0 && w.length() > rb->maxAngularVelocity)
                body.setAngularVelocity(w * (rb->maxAngularVelocity / w.length()));
        } else if (!st.movedKinematic) {
            // A kinematic body without a queued move already follows its Transform, so there is
            // nothing to write back.
            continue;
        }
        st.movedKinematic = false;
        const btTransform& x = body.getWorldTransform();
        rb->transform().SetPositionAndRotation(ToGlm(x.getOrigin()), ToGlm(x.getRotation()));
        // Taking over the revision of our own write keeps the next SyncFromTransforms from
        // treating it as a teleport.
        st.syncedRevision = rb->transform().revision();
    }
    world.updateAabbs();
}

}  // namespace mt
