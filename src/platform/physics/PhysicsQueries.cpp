/*
 * Casts rays through Bullet and turns the results into RaycastHit records. Both public queries go
 * through Cast, which first brings Bullet up to date with the Transforms, then runs the ray with a
 * RayFilter, and last maps the Bullet objects back to colliders and sorts by distance. The filter
 * rejects objects by trigger setting and layer before their shapes are tested, and gathers either
 * the nearest hit or all of them.
 */
#include "PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace mt {

using namespace physics_detail;

namespace {

// Bullet needs a finite end point, so longer rays, infinite ones included, stop here and find
// nothing beyond.
constexpr float kMaxRayLength = 10000.0f;

}  // namespace

struct PhysicsWorld::Impl::RayFilter : btCollisionWorld::RayResultCallback {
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
            // A body without solid colliders has nothing to hit.
            return false;
        }
        // Layer 3 with mask 8 passes: 8 shifted right by 3 is 1. Mask ~0 passes for all layers.
        return (mask >> go->layer()) & 1;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound body the "triangle index" is the child that was hit.
        Hit h{r.m_collisionObject, float(r.m_hitFraction), normal,
              r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1};
        m_collisionObject = r.m_collisionObject;
        // Returning the untouched fraction keeps the ray at full length, so farther hits are still
        // reported. One object can add several entries.
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        if (hits.empty())
            hits.push_back(h);
        else if (h.fraction < hits[0].fraction)
            hits[0] = h;
        // Shortening the ray to the best hit so far lets Bullet skip whatever lies behind it.
        m_closestHitFraction = hits[0].fraction;
        return m_closestHitFraction;
    }
};

std::vector<RaycastHit> PhysicsWorld::Impl::Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                             bool hitTriggers, bool all) {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away too, along with zero and negative
    // lengths.
    if (!(maxDistance > 0) || !(len > 1e-12f) || layerMask == 0) return out;
    // Transforms moved since the last step would otherwise be hit at their old place.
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
        // The child index picks the collider within a compound body.
        Collider* c = ColliderOf(hit.object, hit.child);
        if (!c) continue;
        RaycastHit h;
        h.collider = c;
        h.gameObject = &c->gameObject();
        h.rigidbody = c->state_->attached;
        // Fractions refer to the capped ray: 0.2 of a 50 unit ray is a distance of 10. The
        // direction has unit length, so the point follows directly.
        h.distance = hit.fraction * dist;
        h.point = origin + dir * h.distance;
        h.normal = glm::normalize(ToGlm(hit.normal));
        out.push_back(h);
    }
    // Bullet reports hits in no order of distance. Equal distances keep the order in which they
    // were reported.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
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

}  // namespace mt
