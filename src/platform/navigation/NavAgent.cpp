/*
 * Keeps an agent's walking state and passes each request on to the NavigationWorld. Enabling
 * registers the agent there, and disabling or destroying it takes it out again. Without a world, a
 * destination or a stop is only recorded in the fields.
 */
#include "NavAgent.h"

#include "NavigationWorld.h"
#include "platform/engine/GameObject.h"

namespace mt {

// Copies the tuning values alone. World, crowd index and destination keep their defaults, so a
// copy does not claim the original's place in the crowd.
NavAgent::NavAgent(const NavAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      baseOffset(other.baseOffset),
      updateRotation(other.updateRotation) {}

NavAgent::~NavAgent() {
    if (world_) world_->Remove(*this);
}

void NavAgent::OnEnable() { Engine::Current().Module<NavigationWorld>().Add(*this); }

void NavAgent::OnDisable() {
    if (world_) world_->Remove(*this);
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    // Patrols re-issue the same point every frame; that must not restart the walk.
    if (hasDestination_ && target == destination_ && (hasPath_ || arrived_) && crowdIndex_ >= 0) return true;
    destination_ = target;
    hasDestination_ = true;
    if (!world_) {
        remaining_ = 0.0f;
        hasPath_ = false;
        return false;
    }
    return world_->RequestDestination(*this);
}

void NavAgent::SetStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (world_) world_->ApplyStopped(*this);
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    hasPath_ = false;
    moving_ = false;
    arrived_ = false;
    remaining_ = 0.0f;
    if (world_) {
        bool was = stopped_;
        stopped_ = true;   // stopping clears the crowd's target and the velocity
        world_->ApplyStopped(*this);
        // Restored without a second ApplyStopped, so a reset leaves isStopped() as the caller had
        // set it.
        stopped_ = was;
    }
}

bool NavAgent::Warp(const glm::vec3& position) { return world_ && world_->Warp(*this, position); }

}  // namespace mt
