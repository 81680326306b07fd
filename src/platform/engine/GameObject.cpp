/*
 * Builds, clones and finds objects in the scene tree, and turns changes of activity into component
 * callbacks. Scenes own the objects through Adopt, while the transforms link parents and children
 * by raw pointer. Creating and cloning both link the object first and call PropagateActivation
 * last. That call compares the state an object should have with activeState_ and, on a difference,
 * has SetActivationState deliver Awake, OnEnable or OnDisable, parent before children.
 */
#include "GameObject.h"

#include <algorithm>

#include "Engine.h"
#include "Log.h"
#include "Scene.h"

namespace mt {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    if (!parent) return Engine::Current().activeScene().CreateObject(std::move(name));
    Scene* scene = parent->gameObject().scene_;
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    // An object made under a template is part of the template, which keeps it inactive and its
    // callbacks unrun.
    obj->isTemplate_ = parent->gameObject().isTemplate_;
    GameObject& ref = scene->Adopt(std::move(obj), false);
    // Both links must be in place before PropagateActivation, which reads the parents to decide
    // whether the object is live.
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.PropagateActivation();
    return ref;
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool GameObject::activeInHierarchy() const {
    // Starts at the object itself and climbs to the root; one inactive or template ancestor is
    // enough to make it inactive.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_ || t->gameObject().isTemplate_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    PropagateActivation();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(std::move(c));
    // Runs over the whole list again, but the awoken_ and enabledNotified_ flags make components
    // already handled pass through untouched. On an inactive object the component waits for the
    // next activation.
    if (activeState_) SetActivationState(true);
}

void GameObject::PropagateActivation() {
    bool live = !destroyPending_ && scene_ && scene_->live() && activeInHierarchy();
    // Callbacks go out only on a change, so calling this again is harmless. Children are visited
    // either way, as each works out its own state.
    if (live != activeState_) SetActivationState(live);
    // Children may have been added or removed by the callbacks; walk a snapshot.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* c : kids) c->gameObject().PropagateActivation();
}

void GameObject::SetActivationState(bool active) {
    activeState_ = active;
    Engine& engine = Engine::Current();
    // Index loop: Awake may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Stays valid if a callback grows components_, since the vector then moves the owning
        // pointers and not the components.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (active) {
            if (!activeState_) return;   // deactivated by an earlier callback
            if (!c->awoken_) {
                // Set before the call, so a nested pass begun inside Awake cannot run it twice.
                // Awake does not look at enabled_, so a disabled component gets it too.
                c->awoken_ = true;
                if (auto* b = dynamic_cast<Behaviour*>(c)) engine.RegisterBehaviour(*b);
                c->Awake();
            }
            // Everything is tested again because Awake may have deactivated the object, or
            // disabled or destroyed this component.
            if (activeState_ && c->enabled_ && !c->enabledNotified_ && !c->destroyed_) {
                c->enabledNotified_ = true;
                c->OnEnable();
                if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_) engine.RequestStart(*b);
            }
        } else {
            // OnDisable goes only to a component that had its OnEnable, so the two stay paired.
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            // Outside the check above, so a behaviour that was disabled has its sequences stopped
            // as well.
            if (auto* b = dynamic_cast<Behaviour*>(c)) engine.StopSequencesOf(b);
        }
    }
}

namespace {

template <class F>
bool VisitActive(Transform& t, F&& f) {
    GameObject& o = t.gameObject();
    // An inactive object hides its whole subtree, so the walk can stop here. Returning true from
    // `f` ends the search.
    if (!o.activeInHierarchy() || o.destroyed()) return false;
    if (f(o)) return true;
    for (Transform* c : t.children())
        if (VisitActive(*c, f)) return true;
    return false;
}

template <class F>
void VisitLoadedScenes(F&& f) {
    Engine& e = Engine::Current();
    // The current scene comes first, so its match wins over one in the persistent scene.
    for (Scene* s : {e.currentScene(), &e.persistentScene()}) {
        if (!s) continue;
        std::vector<Transform*> roots = s->roots();
        for (Transform* r : roots)
            if (VisitActive(*r, f)) return;
    }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    // An empty string has no slash and is handled here, so front() below never sees one.
    if (nameOrPath.find('/') == std::string_view::npos) {
        VisitLoadedScenes([&](GameObject& o) {
            if (o.name() == nameOrPath) found = &o;
            return found != nullptr;
        });
        return found;
    }
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    std::size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    // "/Level/Door/Knob" gives root "Level" and rest "Door/Knob"; "/Door" leaves rest empty and
    // matches roots only.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    Engine& e = Engine::Current();
    for (Scene* s : {e.currentScene(), &e.persistentScene()}) {
        if (!s) continue;
        for (Transform* r : s->roots()) {
            // Roots may share a name, so a failed or inactive match moves on to the next root.
            if (r->gameObject().name() != rootName) continue;
            Transform* t = rest.empty() ? r : r->Find(rest);
            if (t && t->gameObject().activeInHierarchy() && !t->gameObject().destroyed()) return &t->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitLoadedScenes([&](GameObject& o) {
        if (o.CompareTag(tag)) found = &o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitLoadedScenes([&](GameObject& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
        // False keeps the walk going, so every active match is collected.
        return false;
    });
    return out;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : Engine::Current().activeScene();
    CloneMap map;
    std::vector<GameObject*> made;
    GameObject& copy = GameObject::CloneTree(original, parent, scene, map, made);
    Engine::Note("object made from", original.name());
    // Remapped only once the whole tree exists, because a component may refer to an object cloned
    // after it, and before activation, so that Awake sees the new references.
    for (GameObject* o : made)
        for (auto& c : o->components()) c->RemapReferences(map);
    copy.PropagateActivation();
    return copy;
}

GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    Scene& scene = parent ? *parent->gameObject().scene() : Engine::Current().activeScene();
    CloneMap map;
    std::vector<GameObject*> made;
    GameObject& copy = GameObject::CloneTree(original, parent, scene, map, made);
    Engine::Note("object made from", original.name());
    // Placed after CloneTree has linked the parent and before activation, so Awake already finds
    // the copy in position.
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    for (GameObject* o : made)
        for (auto& c : o->components()) c->RemapReferences(map);
    copy.PropagateActivation();
    return copy;
}

GameObject& GameObject::CloneTree(const GameObject& original, Transform* parent, Scene& scene, CloneMap& map,
                                  std::vector<GameObject*>& made) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(original.name_, &scene));
    GameObject& copy = scene.Adopt(std::move(owned), parent == nullptr);
    made.push_back(&copy);
    map.Add(&original, &copy);
    map.Add(&original.transform_, &copy.transform_);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    // Taken from the new parent and not from the original, so a template copied outside any
    // template becomes an ordinary object.
    copy.isTemplate_ = parent && parent->gameObject().isTemplate_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.Touch();
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->children_.push_back(&copy.transform_);
    }
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        auto cc = c->Clone();
        // Added directly instead of through Attach; no callback runs until the caller propagates
        // activation over the finished tree.
        cc->owner_ = &copy;
        map.Add(c.get(), cc.get());
        copy.components_.push_back(std::move(cc));
    }
    for (Transform* child : original.transform_.children_)
        CloneTree(child->gameObject(), &copy.transform_, scene, map, made);
    return copy;
}

}  // namespace mt
