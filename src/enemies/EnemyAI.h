#pragma once
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "level/PlacedParts.h"
#include "platform/engine/Component.h"

namespace mt {

class EnemyTarget;
class NavAgent;

// The patrol of a bear or a wolf: walks its points in order, waits at each, and starts over after
// the last. The level builder replaces patrolWayPoints with the record's points (in patrol order)
// when the record has any; otherwise the template's points stay.
class EnemyAI : public Behaviour, public LevelPatrol {
    MT_COMPONENT(EnemyAI)
public:
    // Within this of the stopping distance the agent counts as arrived.
    static constexpr float minDist = 0.05f;
    // An agent that gets no closer to its point for this long (the point is taken by another
    // agent or hemmed in by plants) moves on to the next one instead of waiting there for good.
    static constexpr float stuckTime = 3.0f;

    float patrolSpeed = 2.0f;      // world units per second
    float patrolWaitTime = 1.0f;   // seconds at each point
    std::vector<glm::vec3> patrolWayPoints;
    const std::vector<glm::vec3>& levelWayPoints() const override { return patrolWayPoints; }
    void setLevelWayPoints(std::vector<glm::vec3> points) override { patrolWayPoints = std::move(points); }

    NavAgent* nav = nullptr;       // own agent, found when created
    float patrolTimer = 0.0f;      // seconds spent at the current point
    int wayPointIndex = 0;         // the point walked to
    float stuckTimer = 0.0f;       // seconds without getting closer
    float closest = -1.0f;         // the least remaining distance since the last progress

    EnemyTarget* target = nullptr;  // the character, whose start the patrol waits for

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace mt
