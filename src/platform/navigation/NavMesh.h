#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"

namespace mt {

class Collider;
class Scene;

// Marks the colliders of its object and of everything below it as walkable floor for the
// navmesh build. Every other solid collider of the level blocks.
class NavMeshSurface : public Component {
    MT_COMPONENT(NavMeshSurface)
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;    // highest step an agent walks up
    float agentMaxSlope = 45.0f;   // degrees
    float cellSize = 0.25f;        // horizontal resolution; heights are quantised to cellHeight
    float cellHeight = 0.1f;
    float minRegionSize = 2.0f;    // islands smaller than this many world units across are dropped
};

// A navmesh built at run time (opaque; the Detour mesh lives inside).
class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    Bounds bounds() const;
    std::size_t polygonCount() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Builds a navmesh from colliders. Walkable: colliders with a NavMeshSurface on their object or
// above it. Blocking: every other solid collider. Left out: triggers, disabled colliders,
// colliders on inactive objects, and colliders that move (with a Rigidbody or on an object
// with a NavAgent), so that the player and the enemies do not block themselves.
class NavMeshBuilder {
public:
    // The triangles of the colliders to build from, in world space. Gathering reads the scene;
    // building from it does not, so it may run on another thread.
    struct Input {
        std::vector<float> floorVerts, blockVerts;
        std::vector<int> floorTris, blockTris;
    };
    static Input Gather(const std::vector<const Collider*>& colliders);
    static Input Gather(const Scene& scene);
    static std::shared_ptr<NavMeshData> Build(const Input& input, const NavMeshBuildSettings& settings = {});

    // nullptr (with a warning in the log) when nothing walkable is given or the build fails.
    static std::shared_ptr<NavMeshData> Build(const std::vector<const Collider*>& colliders,
                                              const NavMeshBuildSettings& settings = {});
    // Every collider of the scene's active objects.
    static std::shared_ptr<NavMeshData> Build(const Scene& scene, const NavMeshBuildSettings& settings = {});
};

}  // namespace mt
