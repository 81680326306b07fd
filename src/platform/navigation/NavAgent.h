#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace mt {

class NavigationWorld;

// Walks its object over the navmesh of the NavigationWorld: the position each frame from the
// crowd simulation, the facing turned towards the walking direction. Arrival is when the
// remaining distance along the path is at most stoppingDistance; the agent then stands still.
class NavAgent : public Component {
    MT_COMPONENT(NavAgent)
public:
    NavAgent() = default;
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    float speed = 3.5f;            // units per second
    float acceleration = 8.0f;     // units per second squared
    float angularSpeed = 120.0f;   // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;       // the object's height above the navmesh
    bool updateRotation = true;

    // The nearest point of the navmesh becomes the destination. False when the agent or the
    // point is not on the navmesh; the point is kept and tried again when a navmesh arrives.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const { return destination_; }
    // Along the path to the destination; 0 without a destination, and once arrived there.
    float remainingDistance() const { return remaining_; }
    bool hasPath() const { return hasPath_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    glm::vec3 velocity() const { return velocity_; }

    // Stopped: stands still and keeps its destination; resuming walks on to it.
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }
    // Forgets the destination.
    void ResetPath();
    // Moves the agent (and its object) to the nearest navmesh point without walking.
    bool Warp(const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    glm::vec3 destination_{0.0f};
    glm::vec3 target_{0.0f};        // the destination's point on the navmesh
    bool hasDestination_ = false;
    bool hasPath_ = false;
    bool moving_ = false;    // the crowd has the destination as its target
    bool arrived_ = false;
    bool stopped_ = false;
    float remaining_ = 0.0f;
    glm::vec3 velocity_{0.0f};
    std::uint64_t syncedRevision_ = 0;
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    bool warnedOffMesh_ = false;
};

}  // namespace mt
