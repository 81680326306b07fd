/*
 * Ties colliders to the physics world and describes their geometry. Enabling registers a collider,
 * and disabling or destroying it takes it out again. Each derived shape() packs its fields into a
 * plain ColliderShape, unscaled, and bounds() places that description in the world with the
 * current Transform, without asking Bullet.
 */
#include "Collider.h"

#include <algorithm>

#include "PhysicsInternal.h"
#include "PhysicsWorld.h"
#include "platform/engine/GameObject.h"

namespace mt {

namespace {
float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

Collider::Collider() = default;

// state_ is not copied, so a copy starts outside the physics world and joins it through its own
// OnEnable.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      friction(other.friction),
      bounciness(other.bounciness) {}

Collider::~Collider() {
    // Only reached with a state when the object died without OnDisable; the derived part is
    // already gone, so no trigger exits can be delivered about it.
    if (state_ && state_->world) state_->world->Remove(*this, false);
}

void Collider::OnEnable() { Engine::Current().Module<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (state_ && state_->world) state_->world->Remove(*this);
}

// Disabled bodies are passed over, so an active body on an ancestor is found even when this object
// has a disabled one. The result is null when there is none up to the root.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ColliderShape s = shape();
    glm::vec3 scale = t.lossyScale();
    glm::vec3 c = t.TransformPoint(s.center);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            // The size goes in unscaled, since the matrix already carries the scale.
            return TransformBounds(Bounds(s.center, s.size), t.localToWorldMatrix());
        case ColliderShape::Kind::Sphere: {
            float r = s.radius * MaxAbs(scale);
            return Bounds(c, glm::vec3(2.0f * r));
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            glm::vec3 a = glm::abs(scale);
            float r = s.radius * std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
            // The half distance between the two cap centres. Height 2 and radius 0.5 at scale 1
            // give 0.5, so the ends lie at 1 either way. With the y axis and scale (3, 1, 1) the
            // radius grows to 1.5 and the distance is held at 0, which leaves a sphere.
            float half = std::max(0.0f, 0.5f * s.height * a[axis] - r);
            glm::vec3 dir{0.0f};
            dir[axis] = 1.0f;
            glm::vec3 d = t.rotation() * dir * half;
            Bounds b;
            // The rotated axis can point to the negative side, so the two cap centres are ordered
            // per component before the radius is added.
            b.SetMinMax(glm::min(c - d, c + d) - glm::vec3(r), glm::max(c - d, c + d) + glm::vec3(r));
            return b;
        }
        case ColliderShape::Kind::Mesh: {
            auto* mc = static_cast<const MeshCollider*>(this);
            if (!mc->mesh()) return Bounds(c, glm::vec3(0.0f));
            return TransformBounds(mc->mesh()->localBounds, t.localToWorldMatrix());
        }
    }
    return Bounds(c, glm::vec3(0.0f));
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    // Builds a new mesh instead of editing the shared one: copies that hold the old mesh keep it
    // unchanged, and the new address makes shape() differ from before.
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = std::move(vertices);
    // A partial last triangle or an index past the vertices would read out of bounds in the tree.
    std::size_t n = indices.size() - indices.size() % 3;
    // Seven indices give n = 6, two triangles. This is an upper limit, as a triangle with a bad
    // index is dropped whole.
    m->indices.reserve(n);
    for (std::size_t i = 0; i < n; i += 3) {
        if (indices[i] >= m->vertices.size() || indices[i + 1] >= m->vertices.size() ||
            indices[i + 2] >= m->vertices.size())
            continue;
        m->indices.insert(m->indices.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    // The bounds cover all vertices, also those no kept triangle uses. Without vertices they keep
    // their default.
    if (!m->vertices.empty()) {
        glm::vec3 lo = m->vertices[0], hi = m->vertices[0];
        for (const glm::vec3& v : m->vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        m->localBounds.SetMinMax(lo, hi);
    }
    mesh_ = std::move(m);
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;   // the vertices place it; no centre offset
    s.mesh = mesh_.get();
    return s;
}

}  // namespace mt
