#include "EnemyAI.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavAgent.h"

namespace mt {

void EnemyAI::Awake() { nav = GetComponent<NavAgent>(); }

void EnemyAI::Update() {
    if (!nav) return;
    nav->speed = patrolSpeed;

    if (std::abs(nav->remainingDistance() - nav->stoppingDistance) <= minDist) {
        patrolTimer += Time::deltaTime();
        if (patrolTimer >= patrolWaitTime) {
            // Also keeps the index at 0 for a patrol of one point or of none.
            ++wayPointIndex;
            if (wayPointIndex >= int(patrolWayPoints.size())) wayPointIndex = 0;
            patrolTimer = 0.0f;
        }
    } else {
        patrolTimer = 0.0f;
    }

    // Re-issued every frame, also while an attack has stopped the agent: the same point does not
    // restart the walk, and a builder's new list takes over on the next frame.
    if (!patrolWayPoints.empty()) {
        if (wayPointIndex >= int(patrolWayPoints.size()) || wayPointIndex < 0) wayPointIndex = 0;
        nav->SetDestination(patrolWayPoints[std::size_t(wayPointIndex)]);
    }
}

}  // namespace mt
