/*
 * Turns Bullet's contacts into trigger enter and exit callbacks. After a step, UpdateTriggers
 * collects the touching pairs, compares them with the stored map, replaces the map, and then
 * delivers exits before enters. Deliver passes each event to both sides, and DeliverTo calls the
 * behaviours of one object. Callbacks may destroy or disable colliders, so events are held as
 * handles and checked again before use, and EndPairsOf can change the map in the middle of
 * delivery.
 */
#include "PhysicsWorldImpl.h"

#include "platform/engine/GameObject.h"

namespace mt {

using namespace physics_detail;

// A child index counts only when the body has a compound: index 2 of three parts gives parts[2].
// Without a compound the index does not number parts, so the single part is returned.
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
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

void PhysicsWorld::Impl::UpdateTriggers() {
    std::map<Key, Pair> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps contact points for shapes that are merely close, so only a negative
        // distance, real overlap, counts as touching.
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
        // At least one side needs a body, and two colliders of the same body never trigger each
        // other.
        if ((!ra && !rb) || ra == rb) continue;
        // Ordering by id gives a pair one key whichever way Bullet reports it: ids 7 and 3 become
        // (3, 7). Further manifolds of the same pair are ignored by emplace.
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
    // Replaced before any callback runs, so that an EndPairsOf called from one works on the
    // current pairs.
    pairs = std::move(now);

    for (auto& [a, b] : exits)
        if (a && b) Deliver(*a, *b, false);
    for (std::size_t i = 0; i < enters.size(); ++i) {
        // An earlier callback may have switched one of them off, which already ended the pair.
        auto it = pairs.find(enterKeys[i]);
        if (it == pairs.end()) continue;
        // Set before delivery, so that a collider removed inside its own enter callback still gets
        // the matching exit.
        it->second.entered = true;
        Collider* a = enters[i].first.get();
        Collider* b = enters[i].second.get();
        if (a && b) Deliver(*a, *b, true);
    }
}

void PhysicsWorld::Impl::DeliverTo(GameObject& target, Collider& other, bool enter) {
    if (target.destroyed() || !target.activeInHierarchy()) return;
    // A callback may add or remove components, so the loop runs over a copied list of handles.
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
void PhysicsWorld::Impl::Deliver(Collider& a, Collider& b, bool enter) {
    if (Unloading(a) || Unloading(b)) return;
    Handle<Collider> ha(&a), hb(&b);
    auto side = [&](Collider& self, Collider& other) {
        GameObject& own = self.gameObject();
        Rigidbody* rb = self.attachedRigidbody();
        // Taken before the first delivery, which may destroy the body. It is null when the body
        // sits on the collider's own object, so that object is not told twice.
        Handle<GameObject> bodyObject(rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr);
        DeliverTo(own, other, enter);
        if (!ha || !hb) return;
        if (GameObject* o = bodyObject.get()) DeliverTo(*o, other, enter);
    };
    side(a, b);
    if (ha && hb) side(b, a);
}

// The pairs are erased before any exit goes out, so callbacks never see them half ended. Without
// notify they vanish silently.
void PhysicsWorld::Impl::EndPairsOf(Collider& c, bool notify) {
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

}  // namespace mt
