/*
 * Tracks renderers per engine and gives each one private copies of its materials and mesh on
 * demand. Constructors and the destructor maintain the set of existing renderers, while OnEnable
 * and OnDisable maintain the list of enabled ones. The SetShared methods store objects that others
 * may use too; material(), materials() and mesh() clone such an object on first access and return
 * the clone from then on. ownMaterial_ runs parallel to materials_, so both must change length
 * together.
 */
#include "Renderer.h"

#include <algorithm>

#include "../engine/Engine.h"
#include "../engine/GameObject.h"

namespace mt {

namespace {
struct RendererRegistry {
    std::vector<Renderer*> all;
    std::unordered_set<Renderer*> existing;
    std::uint64_t revision = 0;
};
std::vector<Renderer*>& Registry() { return EngineState<RendererRegistry>().all; }
void Exists(Renderer* r, bool yes) {
    RendererRegistry& reg = EngineState<RendererRegistry>();
    if (yes) reg.existing.insert(r);
    else reg.existing.erase(r);
    // Counts removals as well as additions: one renderer replaced by another leaves the size
    // equal, but the revision moves on by 2.
    ++reg.revision;
}
}  // namespace

Renderer::Renderer() { Exists(this, true); }

// The copy points to the same materials as other, so its flags start false and it clones them
// before handing them out for editing.
Renderer::Renderer(const Renderer& other)
    : Component(other), castShadows(other.castShadows), receiveShadows(other.receiveShadows),
      materials_(other.materials_), ownMaterial_(other.materials_.size(), false) {
    Exists(this, true);
}

Renderer::~Renderer() {
    // A renderer destroyed while enabled would otherwise leave a dangling pointer in the list. In
    // a destructor this call reaches Renderer's own version, not an override.
    OnDisable();
    Exists(this, false);
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }
const std::unordered_set<Renderer*>& Renderer::existing() { return EngineState<RendererRegistry>().existing; }
std::uint64_t Renderer::existingRevision() { return EngineState<RendererRegistry>().revision; }

void Renderer::OnEnable() {
    // Enabling twice must not list the renderer twice.
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void Renderer::OnDisable() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

Material& Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(std::make_shared<Material>());
        ownMaterial_.assign(1, true);
    }
    if (!ownMaterial_[0]) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        ownMaterial_[0] = true;
    }
    return *materials_[0];
}

// Clones every slot still shared, even if the caller edits just one. The pointers do not keep the
// materials alive, so they should not be held across a SetShared call.
std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (!ownMaterial_[i]) {
            materials_[i] = std::make_shared<Material>(*materials_[i]);
            ownMaterial_[i] = true;
        }
        out.push_back(materials_[i].get());
    }
    return out;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        ownMaterial_.assign(1, false);
    } else {
        // Replaces the first slot only; further materials and their flags stay.
        materials_[0] = std::move(m);
        ownMaterial_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    ownMaterial_.assign(materials_.size(), false);
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh_(std::move(mesh)) {
    if (material) SetSharedMaterial(std::move(material));
}

MeshRenderer::MeshRenderer(const MeshRenderer& other) : Renderer(other), mesh_(other.mesh_), ownMesh_(false) {}

Mesh& MeshRenderer::mesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        ownMesh_ = true;
    }
    if (!ownMesh_) {
        // Later edits stay out of the other renderers using the shared mesh. The copy gets an id
        // of its own and needs the arrays, so a mesh that let go of them rebuilds them here.
        mesh_ = std::make_shared<Mesh>(*mesh_);
        ownMesh_ = true;
    }
    return *mesh_;
}

Bounds MeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Bounds(); }

Bounds MeshRenderer::bounds() const {
    Bounds local = localBounds();
    // Worked out on each call, so it follows the transform; without a mesh the default Bounds is
    // transformed.
    return TransformBounds(local, transform().localToWorldMatrix());
}

}  // namespace mt
