/*
 * Owns game objects through a map keyed by their address, while the root and template lists only
 * point into it. Creation goes through Adopt, and Release undoes it by clearing an object from the
 * map and both lists. Moving a subtree between scenes is a Release and an Adopt for each object,
 * so addresses stay the same and pointers to them remain valid.
 */
#include "Scene.h"

#include <algorithm>

#include "GameObject.h"

namespace mt {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Children must not point at freed parents while their own destructors run.
    for (auto& [ptr, obj] : objects_) obj->components_.clear();
    objects_.clear();
}

GameObject& Scene::CreateTemplate(std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    obj->isTemplate_ = true;
    GameObject& ref = Adopt(std::move(obj), false);
    templates_.push_back(&ref);
    return ref;
}

GameObject& Scene::CreateObject(std::string name) {
    GameObject& ref = Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)), true);
    // Runs after Adopt, so the object is already owned and listed as a root when its activation is
    // worked out.
    ref.PropagateActivation();
    return ref;
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (Transform* t : roots_)
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, bool asRoot) {
    GameObject& ref = *object;
    ref.scene_ = this;
    objects_.emplace(&ref, std::move(object));
    if (asRoot) AddRoot(ref.transform());
    return ref;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    auto it = objects_.find(&object);
    // An object this scene doesn't own yields null and changes nothing.
    if (it == objects_.end()) return nullptr;
    auto owned = std::move(it->second);
    objects_.erase(it);
    RemoveRoot(object.transform());
    auto t = std::find(templates_.begin(), templates_.end(), &object);
    if (t != templates_.end()) templates_.erase(t);
    return owned;
}

// Moves ownership only: parent and child links stay as they are, and the caller adds the object to
// the new scene's roots if it has no parent.
void Scene::MoveSubtree(GameObject& root, Scene& from, Scene& to) {
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->children()) stack.push_back(c);
        if (auto owned = from.Release(t->gameObject())) to.Adopt(std::move(owned), false);
    }
}

void Scene::AddRoot(Transform& t) {
    if (std::find(roots_.begin(), roots_.end(), &t) == roots_.end()) roots_.push_back(&t);
}

void Scene::RemoveRoot(Transform& t) {
    auto it = std::find(roots_.begin(), roots_.end(), &t);
    if (it != roots_.end()) roots_.erase(it);
}

}  // namespace mt
