#include "EnemyAI.h"

#include <cmath>

#include "enemies/EnemyLookup.h"
#include "enemies/EnemyTarget.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavAgent.h"

namespace mt {

void EnemyAI::Awake() { nav = GetComponent<NavAgent>(); }

// On the first frame: a test may build the enemy before the character.
void EnemyAI::Start() {
    GameObject* player = nullptr;
    enemies::FindPlayer(player, target);
}

void EnemyAI::Update() {
    if (!nav) return;
    // No destination yet: the enemy stands where the level put it.
    if (target && target->waitingForPlay()) return;
    nav->speed = patrolSpeed;

    auto nextPoint = [this] {
        // Also keeps the index at 0 for a patrol of one point or of none.
        ++wayPointIndex;
        if (wayPointIndex >= int(patrolWayPoints.size())) wayPointIndex = 0;
        patrolTimer = 0.0f;
        stuckTimer = 0.0f;
        closest = -1.0f;
    };
    const float remaining = nav->remainingDistance();
    if (std::abs(remaining - nav->stoppingDistance) <= minDist) {
        stuckTimer = 0.0f;
        closest = -1.0f;
        patrolTimer += Time::deltaTime();
        if (patrolTimer >= patrolWaitTime) nextPoint();
    } else {
        patrolTimer = 0.0f;
        if (nav->isStopped() || closest < 0.0f || remaining < closest - minDist) {
            closest = remaining;
            stuckTimer = 0.0f;
        } else if ((stuckTimer += Time::deltaTime()) >= stuckTime && patrolWayPoints.size() > 1) {
            nextPoint();
        }
    }

    // Re-issued every frame, also while an attack has stopped the agent: the same point does not
    // restart the walk, and a builder's new list takes over on the next frame.
    if (!patrolWayPoints.empty()) {
        if (wayPointIndex >= int(patrolWayPoints.size()) || wayPointIndex < 0) wayPointIndex = 0;
        nav->SetDestination(patrolWayPoints[std::size_t(wayPointIndex)]);
    }
}

}  // namespace mt
