#pragma once
#include <memory>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "../engine/Bounds.h"
#include "../engine/Component.h"
#include "Material.h"
#include "Mesh.h"

namespace mt {

class MeshRenderer;

// Anything the cameras draw. Holds the materials; the world bounds come from the subclass.
// Enabled renderers on active objects register themselves, so the renderer never walks scenes.
class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    // The first material. material() gives this renderer its own copy on first use, so changing
    // it (a fade, a tint) never touches other objects sharing the template's material;
    // sharedMaterial() is the shared one.
    Material& material();
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // One material per submesh; a mesh without submeshes uses the first.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::vector<Material*> materials();   // own copies, like material()

    virtual Bounds bounds() const = 0;    // world space
    // The renderer asks every renderer each frame; a virtual call is cheaper than a cast.
    virtual const MeshRenderer* asMeshRenderer() const { return nullptr; }
    bool castShadows = true;      // drawn into the sun's shadow map
    bool receiveShadows = true;   // false: drawn with no shadow on it, whatever stands in the sun

    // Every enabled renderer on an active object, in registration order.
    static const std::vector<Renderer*>& all();
    // Every renderer there is, shown or not (hidden effects, templates), in no order, and a number
    // that changes whenever one is made or goes: what they need is made ready before they show.
    static const std::unordered_set<Renderer*>& existing();
    static std::uint64_t existingRevision();

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownMaterial_;

private:
    bool registered_ = false;
};

class MeshRenderer : public Renderer {
    MT_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    MeshRenderer(const MeshRenderer& other);

    // mesh() gives this renderer its own copy on first use (vertex animation edits it);
    // sharedMesh() is the one it was given.
    Mesh& mesh();
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        ownMesh_ = false;
    }

    Bounds bounds() const override;
    const MeshRenderer* asMeshRenderer() const override { return this; }
    // The mesh's local bounds; empty box when there is no mesh.
    Bounds localBounds() const;

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownMesh_ = false;
};

}  // namespace mt
