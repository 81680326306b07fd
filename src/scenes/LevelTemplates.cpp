/*
 * Builds one template per copied kind of level object and the groups that hold the placed copies,
 * then hands both to the LevelController. KindTable drives the work, and both arrays are indexed
 * by ObjectType value, so one index pairs a kind's template with its group. A template comes from
 * its owner's builder if there is one, otherwise from a packaged model that gets a collider fitted
 * to its meshes. AssignLevelObjects comes last, since it copies pointers out of the finished
 * arrays.
 */
#include "scenes/LevelTemplates.h"

#include <algorithm>

#include "core/Constants.h"
#include "enemies/EnemyTemplates.h"
#include "level/KindTable.h"
#include "level/LevelController.h"
#include "level/PlaceRandomObjects.h"
#include "core/PackagedAssets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/models/ModelImport.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/services/Files.h"
#include "player/Hint.h"
#include "player/PlaceTemplates.h"

namespace mt {
namespace {

// How a model-built object takes part in physics: BodyOf picks the value from the kind, AddBody
// turns it into components.
enum class Body {
    None,      // scenery the character rolls through
    Solid,     // a box around the whole model
    Trunk,     // a tree: only the trunk stops the character, not the crown
    Floor,     // walkable ground, tagged "Floor"
    Trigger,   // a volume that reports the character entering
};

// A kind not listed here gets no collider, so a new solid or walkable kind has to be added to a
// case.
Body BodyOf(ObjectType t) {
    using enum ObjectType;
    switch (t) {
        case walls: case rocks: case logs: case stumps: case stone5s: case stone6s: case stone7s: return Body::Solid;
        case firs: case fir2s: case tree1s: case tree2s: return Body::Trunk;
        case cubes: case sands: case stone_planes: case boards: return Body::Floor;
        case waters: case hints: case holeexits: return Body::Trigger;
        default: return Body::None;
    }
}

// The box around every mesh of the model, in the root's space.
Bounds ModelBounds(GameObject& root) {
    Bounds b;
    // The first mesh replaces the default box instead of growing it, so the starting value of b
    // never widens the result. With no usable mesh, that default box is what comes back.
    bool any = false;
    const glm::mat4 toRoot = root.transform().worldToLocalMatrix();
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        const std::shared_ptr<Mesh> mesh = r->sharedMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        // Mesh space to world, then world to root space: the root's own position, rotation and
        // scale cancel out, and the box fits a collider placed on the root.
        const Bounds mb = TransformBounds(mesh->bounds(), toRoot * r->transform().localToWorldMatrix());
        if (any) {
            b.Encapsulate(mb);
        } else {
            b = mb;
            any = true;
        }
    }
    return b;
}

// Flat water and ground still need some height for the ball to enter or stand on.
Bounds WithHeight(Bounds b, float minHeight) {
    const glm::vec3 lo = b.min();
    glm::vec3 hi = b.max();
    // Only the top moves, so the underside stays where the model has it. With minHeight 1, a sheet
    // from y 0 to 0.02 becomes 0 to 1, while a box 2 high is unchanged.
    hi.y = std::max(hi.y, lo.y + minHeight);
    b.SetMinMax(lo, hi);
    return b;
}

// Call it once per object, after its meshes are in place: the size is measured now, and a second
// call would add a second collider.
void AddBody(GameObject& obj, Body body) {
    const Bounds b = ModelBounds(obj);
    switch (body) {
        case Body::None: break;
        case Body::Solid: {
            const Bounds s = WithHeight(b, 0.1f);
            auto& box = obj.AddComponent<BoxCollider>();
            box.center = s.center;
            box.size = s.size();
            break;
        }
        case Body::Trunk: {
            auto& box = obj.AddComponent<BoxCollider>();
            box.center = b.center;
            // Full height, but 15% of the crown's width and depth, and at least 0.2: a crown 4
            // wide gives 0.6, one 1 wide gives 0.2 instead of 0.15. The box sits at the middle of
            // the whole model, so the trunk is taken to stand there.
            box.size = {std::max(0.2f, b.size().x * 0.15f), b.size().y, std::max(0.2f, b.size().z * 0.15f)};
            break;
        }
        case Body::Floor: {
            const Bounds s = WithHeight(b, 0.1f);
            auto& box = obj.AddComponent<BoxCollider>();
            box.center = s.center;
            box.size = s.size();
            // The tag is PlaceRandomObjects' own constant, so both sides keep using the same name.
            obj.SetTag(PlaceRandomObjects::kFloorTag);
            obj.AddComponent<NavMeshSurface>();
            break;
        }
        case Body::Trigger: {
            // A taller minimum than the 0.1 of solid bodies, so that a flat surface still has a
            // volume to enter.
            const Bounds s = WithHeight(b, 1.0f);
            auto& box = obj.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.center = s.center;
            box.size = s.size();
            break;
        }
    }
}


// The kinds whose templates their owners build, with their behaviours; nullptr for the others.
GameObject* BuildOwnedTemplate(Scene& scene, ObjectType t, const std::shared_ptr<AudioMixerGroup>& effects) {
    using enum ObjectType;
    using Magic = MagicPlace::MagicType;
    // Returning nullptr tells BuildLevelTemplates to make the template from a model instead.
    switch (t) {
        case swamps: return &BuildSwampTemplate(scene, effects);
        case rivers: return &BuildRiverTemplate(scene, effects);
        case shore1s: return &BuildShoreTemplate(scene, true);
        case shore2s: return &BuildShoreTemplate(scene, false);
        case magics_defence: return &BuildMagicPlaceTemplate(scene, Magic::defence, effects);
        case magics_water: return &BuildMagicPlaceTemplate(scene, Magic::water, effects);
        case magics_map: return &BuildMagicPlaceTemplate(scene, Magic::map, effects);
        case amanitas: return &BuildFoodTemplate(scene, Constants::FOOD_TYPE_AMANITA);
        case boletuses: return &BuildFoodTemplate(scene, Constants::FOOD_TYPE_BOLETUS);
        case apples: return &BuildFoodTemplate(scene, Constants::FOOD_TYPE_APPLE);
        case pears: return &BuildFoodTemplate(scene, Constants::FOOD_TYPE_PEAR);
        case springboards: return &BuildSpringBoardTemplate(scene, effects);
        case burs: return &BuildBurTemplate(scene);
        case bears: return &BuildBearTemplate(scene, effects);
        case wolfs: return &BuildWolfTemplate(scene, effects);
        default: return nullptr;
    }
}

// The object at `path` below the scene's roots, made with its parents when missing.
GameObject& EnsurePath(Scene& scene, std::string_view path) {
    // Null while still at the scene's roots. The path needs at least one part, or there would be
    // no object to return.
    GameObject* at = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string part(path.substr(0, slash));
        // "Environment/Foods" gives "Environment" and leaves "Foods"; the next pass finds no
        // slash, takes the rest and empties the path, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        GameObject* next = nullptr;
        if (!at) {
            next = scene.FindRoot(part);
            if (!next) next = &scene.CreateObject(part);
        } else {
            Transform* t = at->transform().Find(part);
            // An existing child is reused, so paths with a common start share their parents and a
            // repeated call returns the same object.
            next = t ? &t->gameObject() : &GameObject::Create(part, &at->transform());
        }
        at = next;
    }
    return *at;
}

}  // namespace

LevelKindObjects BuildLevelTemplates(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    LevelKindObjects templates{};
    for (const KindInfo& kind : KindTable()) {
        // These kinds are moved, not copied, so their entries stay nullptr.
        if (kind.rule == BuildRule::MovePlayer || kind.rule == BuildRule::MoveExit) continue;
        if (GameObject* owned = BuildOwnedTemplate(scene, kind.value, effects)) {
            templates[static_cast<int>(kind.value)] = owned;
            continue;
        }
        std::shared_ptr<const ModelAsset> model = PackagedModel(kind.objectName);
        if (!model) {
            Log::Warning("No model for level kind " + std::string(kind.kind));
            // An empty template still fills the entry, so the kind has an object to copy even
            // without its model.
            templates[static_cast<int>(kind.value)] = &scene.CreateTemplate(std::string(kind.objectName));
            continue;
        }
        GameObject& t = model->CreateTemplate(scene, std::string(kind.objectName));
        AddBody(t, BodyOf(kind.value));
        if (kind.value == ObjectType::hints) t.AddComponent<Hint>();
        templates[static_cast<int>(kind.value)] = &t;
    }
    return templates;
}

LevelKindObjects BuildLevelGroups(Scene& scene) {
    LevelKindObjects groups{};
    // Made before the loop, so it exists whatever paths the table holds, and any path below it
    // finds this object.
    EnsurePath(scene, "Environment/Foods");
    for (const KindInfo& kind : KindTable()) {
        if (kind.groupPath.empty()) continue;
        groups[static_cast<int>(kind.value)] = &EnsurePath(scene, kind.groupPath);
    }
    return groups;
}

GameObject& BuildExitHole(Scene& scene) {
    // Relies on the kind table having a holeexits row with a group path.
    GameObject& group = EnsurePath(scene, FindKind(ObjectType::holeexits)->groupPath);
    if (std::shared_ptr<const ModelAsset> model = PackagedModel("exit")) {
        GameObject& exit = model->Create("exit", &group.transform());
        AddBody(exit, Body::Trigger);
        return exit;
    }
    Log::Warning("No model for the exit hole");
    // The caller still gets an object in the group, but without mesh or trigger.
    return GameObject::Create("exit", &group.transform());
}

void AssignLevelObjects(LevelController& c, const LevelKindObjects& templates, const LevelKindObjects& groups) {
    for (const KindInfo& kind : KindTable()) {
        if (kind.rule == BuildRule::MovePlayer || kind.rule == BuildRule::MoveExit) continue;
        const int v = static_cast<int>(kind.value);
        // A null field pointer means the controller has no field for this kind. Otherwise the
        // entry is written as it is, even when it is nullptr.
        if (GameObject** t = c.TemplateField(kind.value)) *t = templates[v];
        if (GameObject** g = c.GroupField(kind.value)) *g = groups[v];
    }
    // The food groups' common parent, whose children CountFoods walks.
    if (GameObject* apples = groups[static_cast<int>(ObjectType::apples)])
        c.foods = &apples->transform().parent()->gameObject();
}

}  // namespace mt
