#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace mt {

class GameObject;
class Scene;

// One glTF node as imported: numbers are taken as they are, because the model scripts export
// in the game's frame (Y up, +Z forward, +X right).
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // One part per glTF primitive; the first is drawn on the node's own object, further ones
    // (other materials) on children named "<node>.1", "<node>.2", ...
    struct Part {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
    };
    std::vector<Part> parts;
    std::string path;   // below the model's root object: "Body/Wing_L"
};

// A parsed .glb: meshes, materials and clips are shared by every template made from it.
class ModelAsset {
public:
    // nullptr (and an error line) when the file is missing or not a usable glTF binary.
    // Files already loaded come from a cache.
    static std::shared_ptr<const ModelAsset> Load(const std::string& path);
    static std::shared_ptr<const ModelAsset> FromMemory(std::string name, std::span<const std::uint8_t> glb);

    const std::string& name() const { return name_; }
    const std::vector<ModelNode>& nodes() const { return nodes_; }
    const std::vector<int>& roots() const { return roots_; }
    // The file's animations, with tracks on the node paths below the root object.
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }
    std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
    const ModelNode* FindNode(std::string_view path) const;

    // A template in `scene`: a root object named `name` (the file's name when empty) holding the
    // file's root nodes, one object per node with its local transform and mesh renderer.
    GameObject& CreateTemplate(Scene& scene, std::string name = {}) const;
    // The same hierarchy built below `parent` (or at the root of the active scene), live.
    GameObject& Create(std::string name = {}, class Transform* parent = nullptr) const;

private:
    void Build(GameObject& root) const;

    std::string name_;
    std::vector<ModelNode> nodes_;
    std::vector<int> roots_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
};

}  // namespace mt
