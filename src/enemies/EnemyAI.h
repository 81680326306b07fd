#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

// The patrol of a bear or a wolf. The level builder replaces patrolWayPoints with the record's
// points (in patrol order) when the record has any; otherwise the template's points stay.
class EnemyAI : public Behaviour {
    MT_COMPONENT(EnemyAI)
public:
    std::vector<glm::vec3> patrolWayPoints;
};

}  // namespace mt
