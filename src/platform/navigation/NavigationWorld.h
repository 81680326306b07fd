#pragma once
#include <future>
#include <glm/glm.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "NavMesh.h"
#include "platform/engine/Engine.h"

namespace mt {

class NavAgent;
class Scene;

// The navmesh in use and the crowd that moves every NavAgent, once per frame after Update
// (on game time, so agents stand still while the game is paused).
class NavigationWorld : public EngineModule {
public:
    static constexpr int kOrder = 200;

    NavigationWorld();
    ~NavigationWorld() override;

    void AfterUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

    // Replaces the navmesh; agents are placed on the new one where they stand and keep their
    // destinations. `from`: the scene it was built from, dropped when that scene unloads.
    void SetNavMesh(std::shared_ptr<NavMeshData> navMesh, const Scene* from = nullptr);
    // Builds from the scene and uses the result; false when nothing could be built.
    bool Build(const Scene& scene, const NavMeshBuildSettings& settings = {});
    // Takes the scene's colliders now and builds from them on a worker thread. The result is
    // put to use `frames` frames later (waiting for it then, if it is not done), or as soon as
    // anything asks about the navmesh, so a run plays the same however fast the thread is.
    // Agents keep their destinations meanwhile and set off once it is in use.
    // `onResult` hears whether a navmesh came of it.
    void BuildInBackground(const Scene& scene, int frames, std::function<void(bool)> onResult = {},
                           const NavMeshBuildSettings& settings = {});
    bool building() const { return pending_.valid(); }
    const std::shared_ptr<NavMeshData>& navMesh() const;

    // The nearest navmesh point within maxDistance (horizontally, and a little more vertically).
    bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& hit) const;
    // The corners of the path from `from` to `to`; true when it reaches `to`'s nearest point.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

    // Used by NavAgent.
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    bool RequestDestination(NavAgent& agent);
    void ApplyStopped(NavAgent& agent);
    bool Warp(NavAgent& agent, const glm::vec3& position);

    struct Impl;

private:
    void PlaceAgent(NavAgent& agent, const glm::vec3& position);
    void Refresh(NavAgent& agent);

    // Puts a background build to use, waiting for it if need be.
    void Adopt() const;

    std::shared_ptr<NavMeshData> navMesh_;
    const Scene* navMeshScene_ = nullptr;
    mutable std::future<std::shared_ptr<NavMeshData>> pending_;
    const Scene* pendingScene_ = nullptr;
    int pendingFrames_ = 0;
    std::function<void(bool)> onPending_;
    std::unique_ptr<Impl> impl_;
    std::vector<NavAgent*> agents_;
};

}  // namespace mt
