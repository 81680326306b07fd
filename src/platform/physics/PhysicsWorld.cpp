#include "PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "Collider.h"
#include "PhysicsInternal.h"
#include "Rigidbody.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace mt {

using namespace physics_detail;

namespace physics_detail {

struct MeshShapeCache {
    std::shared_ptr<const TriangleMesh> data;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

}  // namespace physics_detail

namespace {

constexpr float kMaxRayLength = 10000.0f;

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

const ObjectRef* RefOf(const btCollisionObject* o) { return static_cast<const ObjectRef*>(o->getUserPointer()); }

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

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

btTransform WorldTransformOf(const Transform& t) {
    btTransform x;
    x.setOrigin(ToBt(t.position()));
    x.setRotation(ToBt(glm::normalize(t.rotation())));
    return x;
}

// Damping per step that matches v *= 1 / (1 + drag * dt), in Bullet's (1 - d)^dt form.
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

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

    std::unordered_map<const TriangleMesh*, std::weak_ptr<MeshShapeCache>> meshes;
    std::vector<const Scene*> unloading;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float dt = 0.02f;

    Impl() {
        world.setGravity(ToBt(gravity));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
    }

    ~Impl() {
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

    // ---- registration -----------------------------------------------------------------------

    // Only bodies in this world count, not ones whose OnEnable is still to come or that are
    // being taken apart.
    static Rigidbody* RegisteredBodyOn(const GameObject& o) {
        for (Rigidbody* rb : o.GetComponents<Rigidbody>())
            if (rb->state_) return rb;
        return nullptr;
    }
    static Rigidbody* AttachedBody(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (Rigidbody* rb = RegisteredBodyOn(t->gameObject())) return rb;
        return nullptr;
    }

    void MarkDirty(Collider& c) {
        if (!c.state_ || c.state_->dirty) return;
        c.state_->dirty = true;
        dirtyColliders.push_back(&c);
    }
    void MarkDirty(Rigidbody& rb) {
        if (!rb.state_ || rb.state_->dirty) return;
        rb.state_->dirty = true;
        dirtyBodies.push_back(&rb);
    }
    // Colliders on the body's object and below it: their body and groups depend on it.
    void MarkAttachedDirty(Rigidbody& rb) {
        for (Collider* c : colliders)
            if (c->transform().IsChildOf(rb.transform())) MarkDirty(*c);
    }

    bool Unloading(const Collider& c) const {
        Scene* s = c.gameObject().scene();
        return std::find(unloading.begin(), unloading.end(), s) != unloading.end();
    }

    // ---- shapes -----------------------------------------------------------------------------

    std::shared_ptr<MeshShapeCache> MeshFor(const std::shared_ptr<const TriangleMesh>& data) {
        auto it = meshes.find(data.get());
        if (it != meshes.end())
            if (auto cached = it->second.lock()) return cached;
        for (auto i = meshes.begin(); i != meshes.end();) i = i->second.expired() ? meshes.erase(i) : std::next(i);
        auto m = std::make_shared<MeshShapeCache>();
        m->data = data;
        int triangles = int(data->indices.size() / 3);
        m->array = std::make_unique<btTriangleIndexVertexArray>(
            triangles, reinterpret_cast<int*>(const_cast<std::uint32_t*>(data->indices.data())), int(3 * sizeof(int)),
            int(data->vertices.size()), const_cast<float*>(&data->vertices[0].x), int(sizeof(glm::vec3)));
        m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true);
        meshes[data.get()] = m;
        return m;
    }

    std::unique_ptr<btCollisionShape> BuildShape(Collider& c, const ColliderShape& s, const glm::vec3& scale,
                                                 bool convexOnly, ColliderState& st) {
        glm::vec3 a = glm::abs(scale);
        st.mesh.reset();
        switch (s.kind) {
            case ColliderShape::Kind::Box: {
                glm::vec3 half = glm::max(glm::abs(s.size) * a * 0.5f, glm::vec3(0.001f));
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
                return box;
            }
            case ColliderShape::Kind::Sphere:
                return std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * MaxAbs(scale)));
            case ColliderShape::Kind::Capsule: {
                int axis = std::clamp(s.direction, 0, 2);
                float r = std::max(1e-4f, s.radius * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]));
                float h = std::max(0.0f, s.height * a[axis] - 2.0f * r);
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
                return std::make_unique<btCapsuleShape>(r, h);
            }
            case ColliderShape::Kind::Mesh: {
                auto& data = static_cast<MeshCollider&>(c).mesh();
                if (!data || data->indices.empty()) return std::make_unique<btEmptyShape>();
                if (convexOnly) {
                    auto hull = std::make_unique<btConvexHullShape>(&data->vertices[0].x, int(data->vertices.size()),
                                                                    int(sizeof(glm::vec3)));
                    hull->setLocalScaling(ToBt(scale));
                    return hull;
                }
                st.mesh = MeshFor(data);
                return std::make_unique<btScaledBvhTriangleMeshShape>(st.mesh->bvh.get(), ToBt(scale));
            }
        }
        return std::make_unique<btEmptyShape>();
    }

    // ---- rebuilding between steps -----------------------------------------------------------

    void RebuildCollider(Collider& c) {
        ColliderState& st = *c.state_;
        Transform& t = c.transform();
        Rigidbody* rb = RegisteredBodyOn(c.gameObject());
        Rigidbody* partOf = (!c.isTrigger && rb) ? rb : nullptr;
        if (st.partOf && st.partOf != partOf) MarkDirty(*st.partOf);
        if (partOf) MarkDirty(*partOf);
        if (st.inWorld) {
            world.removeCollisionObject(st.object.get());
            st.inWorld = false;
        }
        if (st.partOf && st.partOf->state_ && st.shape) st.partOf->state_->retired.push_back(std::move(st.shape));

        st.applied = c.shape();
        st.appliedScale = t.lossyScale();
        st.appliedTrigger = c.isTrigger;
        st.appliedFriction = c.friction;
        st.appliedBounciness = c.bounciness;
        st.partOf = partOf;
        st.attached = AttachedBody(c);
        st.ref.collider = &c;
        st.ref.attached = st.attached;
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

    btTransform ColliderTransform(const Collider& c, const ColliderState& st) const {
        const Transform& t = c.transform();
        btTransform x;
        x.setRotation(ToBt(glm::normalize(t.rotation())));
        x.setOrigin(ToBt(t.TransformPoint(st.applied.center)));
        return x;
    }

    void RebuildBody(Rigidbody& rb) {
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
        if (st.parts.size() == 1 && st.parts[0]->state_->applied.center == glm::vec3(0.0f)) {
            shape = st.parts[0]->state_->shape.get();
        } else if (!st.parts.empty()) {
            compound = std::make_unique<btCompoundShape>(false, int(st.parts.size()));
            for (Collider* c : st.parts) {
                btTransform local = btTransform::getIdentity();
                local.setOrigin(ToBt(c->state_->applied.center * c->state_->appliedScale));
                compound->addChildShape(local, c->state_->shape.get());
            }
            shape = compound.get();
        }
        body.setCollisionShape(shape);
        st.compound = std::move(compound);
        st.retired.clear();

        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic()) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(flags);
            float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (st.parts.empty())
                inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);   // a solid ball of radius 0.5
            else
                shape->calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
        }
        body.updateInertiaTensor();
        st.mass = rb.mass;
        if (!st.parts.empty()) {
            body.setFriction(st.parts[0]->friction);
            body.setRestitution(st.parts[0]->bounciness);
        }
        ApplySettings(rb, st);
        body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
        if (rb.isKinematic()) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        int group = rb.isKinematic() ? kSolidKinematic : kSolidDynamic;
        world.addRigidBody(&body, group, st.parts.empty() ? 0 : MaskFor(group));
        body.forceActivationState(DISABLE_DEACTIVATION);
        if (!rb.useGravity || rb.isKinematic()) body.setGravity(btVector3(0, 0, 0));
        st.inWorld = true;
        st.dirty = false;
    }

    void ApplySettings(Rigidbody& rb, BodyState& st) {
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

    void Flush() {
        // Rebuilding a collider can mark its body; a body never marks colliders.
        while (!dirtyColliders.empty()) {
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
    void SyncFromTransforms(bool applyMoves) {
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
            if (c->transform().lossyScale() != st.appliedScale) {
                MarkDirty(*c);
                continue;
            }
            if (st.inWorld) {
                st.object->setWorldTransform(ColliderTransform(*c, st));
                world.updateSingleAabb(st.object.get());
            }
        }
        for (Rigidbody* rb : bodies) {
            BodyState& st = *rb->state_;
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

    void SyncToTransforms() {
        for (Rigidbody* rb : bodies) {
            BodyState& st = *rb->state_;
            btRigidBody& body = *st.body;
            if (!rb->isKinematic()) {
                if (rb->freezeRotation()) body.setAngularVelocity(btVector3(0, 0, 0));
                btVector3 w = body.getAngularVelocity();
                if (rb->maxAngularVelocity > 0 && w.length() > rb->maxAngularVelocity)
                    body.setAngularVelocity(w * (rb->maxAngularVelocity / w.length()));
            } else if (!st.movedKinematic) {
                continue;
            }
            st.movedKinematic = false;
            const btTransform& x = body.getWorldTransform();
            rb->transform().SetPositionAndRotation(ToGlm(x.getOrigin()), ToGlm(x.getRotation()));
            st.syncedRevision = rb->transform().revision();
        }
        world.updateAabbs();
    }

    // ---- triggers ---------------------------------------------------------------------------

    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const {
        const ObjectRef* ref = RefOf(o);
        if (!ref) return nullptr;
        if (ref->collider) return ref->collider;
        if (!ref->body || !ref->body->state_) return nullptr;
        const auto& parts = ref->body->state_->parts;
        if (parts.empty()) return nullptr;
        if (childIndex >= 0 && std::size_t(childIndex) < parts.size() && ref->body->state_->compound)
            return parts[std::size_t(childIndex)];
        return parts[0];
    }

    void UpdateTriggers() {
        std::map<Key, Pair> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int touching = -1;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() < 0) {
                    touching = p;
                    break;
                }
            if (touching < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(touching);
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            if (!a->isTrigger && !b->isTrigger) continue;
            Rigidbody* ra = a->state_->attached;
            Rigidbody* rb = b->state_->attached;
            if ((!ra && !rb) || ra == rb) continue;
            if (a->state_->id > b->state_->id) std::swap(a, b);
            now.emplace(Key{a->state_->id, b->state_->id}, Pair{a, b, false});
        }

        std::vector<std::pair<Handle<Collider>, Handle<Collider>>> exits, enters;
        std::vector<Key> enterKeys;
        for (auto& [key, p] : pairs) {
            auto it = now.find(key);
            if (it == now.end()) {
                if (p.entered) exits.emplace_back(p.a, p.b);
            } else {
                it->second.entered = p.entered;
            }
        }
        for (auto& [key, p] : now)
            if (!p.entered) {
                enters.emplace_back(p.a, p.b);
                enterKeys.push_back(key);
            }
        pairs = std::move(now);

        for (auto& [a, b] : exits)
            if (a && b) Deliver(*a, *b, false);
        for (std::size_t i = 0; i < enters.size(); ++i) {
            // An earlier callback may have switched one of them off, which already ended the pair.
            auto it = pairs.find(enterKeys[i]);
            if (it == pairs.end()) continue;
            it->second.entered = true;
            Collider* a = enters[i].first.get();
            Collider* b = enters[i].second.get();
            if (a && b) Deliver(*a, *b, true);
        }
    }

    void DeliverTo(GameObject& target, Collider& other, bool enter) {
        if (target.destroyed() || !target.activeInHierarchy()) return;
        std::vector<Handle<Behaviour>> list;
        for (auto& c : target.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
        for (auto& h : list) {
            Behaviour* b = h.get();
            if (!b) continue;
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        }
    }

    // Both objects hear about the other; a body hears about its child colliders too.
    void Deliver(Collider& a, Collider& b, bool enter) {
        if (Unloading(a) || Unloading(b)) return;
        Handle<Collider> ha(&a), hb(&b);
        auto side = [&](Collider& self, Collider& other) {
            GameObject& own = self.gameObject();
            Rigidbody* rb = self.attachedRigidbody();
            Handle<GameObject> bodyObject(rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr);
            DeliverTo(own, other, enter);
            if (!ha || !hb) return;
            if (GameObject* o = bodyObject.get()) DeliverTo(*o, other, enter);
        };
        side(a, b);
        if (ha && hb) side(b, a);
    }

    void EndPairsOf(Collider& c, bool notify) {
        std::uint64_t id = c.state_->id;
        std::vector<std::pair<Handle<Collider>, Handle<Collider>>> ended;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first == id || it->first.second == id) {
                if (it->second.entered) ended.emplace_back(it->second.a, it->second.b);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        if (!notify) return;
        for (auto& [a, b] : ended)
            if (a && b) Deliver(*a, *b, false);
    }

    // ---- queries ----------------------------------------------------------------------------

    struct RayFilter : btCollisionWorld::RayResultCallback {
        struct Hit {
            const btCollisionObject* object;
            float fraction;
            btVector3 normal;
            int child;
        };
        int mask = ~0;
        bool triggers = false;
        bool all = false;
        std::vector<Hit> hits;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const ObjectRef* ref = RefOf(o);
            if (!ref) return false;
            const GameObject* go = nullptr;
            if (ref->collider) {
                if (ref->collider->isTrigger && !triggers) return false;
                go = &ref->collider->gameObject();
            } else if (ref->body && ref->body->state_ && !ref->body->state_->parts.empty()) {
                go = &ref->body->gameObject();
            } else {
                return false;
            }
            return (mask >> go->layer()) & 1;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // For a compound body the "triangle index" is the child that was hit.
            Hit h{r.m_collisionObject, float(r.m_hitFraction), normal,
                  r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1};
            m_collisionObject = r.m_collisionObject;
            if (all) {
                hits.push_back(h);
                return m_closestHitFraction;
            }
            if (hits.empty())
                hits.push_back(h);
            else if (h.fraction < hits[0].fraction)
                hits[0] = h;
            m_closestHitFraction = hits[0].fraction;
            return m_closestHitFraction;
        }
    };

    std::vector<RaycastHit> Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                                 bool hitTriggers, bool all) {
        std::vector<RaycastHit> out;
        float len = glm::length(direction);
        if (!(maxDistance > 0) || !(len > 1e-12f) || layerMask == 0) return out;
        SyncFromTransforms(false);
        glm::vec3 dir = direction / len;
        float dist = std::min(maxDistance, kMaxRayLength);
        btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
        RayFilter cb;
        cb.mask = layerMask;
        cb.triggers = hitTriggers;
        cb.all = all;
        world.rayTest(from, to, cb);
        for (const RayFilter::Hit& hit : cb.hits) {
            Collider* c = ColliderOf(hit.object, hit.child);
            if (!c) continue;
            RaycastHit h;
            h.collider = c;
            h.gameObject = &c->gameObject();
            h.rigidbody = c->state_->attached;
            h.distance = hit.fraction * dist;
            h.point = origin + dir * h.distance;
            h.normal = glm::normalize(ToGlm(hit.normal));
            out.push_back(h);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return out;
    }
};

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BeginFrame() { impl_->unloading.clear(); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) { impl_->unloading.push_back(&scene); }

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0)) return;
    if (dt != w.dt) {
        w.dt = dt;
        for (Rigidbody* rb : w.bodies) w.ApplySettings(*rb, *rb->state_);
    }
    w.SyncFromTransforms(true);
    w.world.stepSimulation(dt, 0, dt);
    w.SyncToTransforms();
    w.UpdateTriggers();
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           int layerMask, bool hitTriggers) {
    auto hits = impl_->Cast(origin, direction, maxDistance, layerMask, hitTriggers, false);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask, bool hitTriggers) {
    return impl_->Cast(origin, direction, maxDistance, layerMask, hitTriggers, true);
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }

void PhysicsWorld::Add(Collider& c) {
    Impl& w = *impl_;
    if (c.state_) return;
    c.state_ = std::make_unique<ColliderState>();
    c.state_->world = this;
    c.state_->id = w.nextId++;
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
        if (st.shape) st.partOf->state_->retired.push_back(std::move(st.shape));
        w.MarkDirty(*st.partOf);
    }
    std::erase(w.colliders, &c);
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
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, &st.empty);
    st.body = std::make_unique<btRigidBody>(info);
    st.ref.body = &rb;
    st.ref.attached = &rb;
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
    w.MarkAttachedDirty(rb);
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    Impl& w = *impl_;
    if (!rb.state_) return;
    BodyState& st = *rb.state_;
    if (st.inWorld) w.world.removeRigidBody(st.body.get());
    for (Collider* c : st.parts)
        if (c->state_) c->state_->partOf = nullptr;
    for (Collider* c : w.colliders)
        if (c->state_->partOf == &rb) c->state_->partOf = nullptr;
    std::erase(w.bodies, &rb);
    std::erase(w.dirtyBodies, &rb);
    rb.velocity_ = rb.angularVelocity_ = glm::vec3(0.0f);
    rb.state_.reset();
    w.MarkAttachedDirty(rb);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    impl_->MarkDirty(rb);
    impl_->MarkAttachedDirty(rb);
}

}  // namespace mt
