#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Handle.h"

namespace mt {

class GameObject;
class Transform;

// A set of root objects plus the templates that the scene's builders made. A scene is "live"
// once it has been switched in; objects built before that get their Awake at the switch.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    bool live() const { return live_; }

    // A dormant object hierarchy kept outside the scene, to be copied with Instantiate.
    GameObject& CreateTemplate(std::string name);
    GameObject& CreateObject(std::string name);

    const std::vector<Transform*>& roots() const { return roots_; }
    GameObject* FindRoot(std::string_view name) const;
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class SceneManager;
    GameObject& Adopt(std::unique_ptr<GameObject> object, bool asRoot);
    std::unique_ptr<GameObject> Release(GameObject& object);
    void AddRoot(Transform& t);
    // Hands ownership of `root` and everything below it to `to`.
    static void MoveSubtree(GameObject& root, Scene& from, Scene& to);
    void RemoveRoot(Transform& t);

    std::string name_;
    bool live_ = false;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<GameObject*> templates_;
    // Roots marked to survive while this scene was still being built: they left for the
    // persistent scene dormant and wake when this scene is switched in.
    std::vector<Handle<GameObject>> survivors_;
};

}  // namespace mt
