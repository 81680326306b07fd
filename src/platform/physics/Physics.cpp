/*
 * Forwards static ray queries and gravity access to the physics world of the current engine. The
 * world is looked up on each call and not kept, so a call reaches whichever engine is current at
 * that moment.
 */
#include "Physics.h"

#include "PhysicsWorld.h"

namespace mt {

namespace {
PhysicsWorld& World() { return Engine::Current().Module<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, bool hitTriggers) {
    // The hit is written only on success; after a miss it keeps its old contents.
    return World().Raycast(origin, direction, maxDistance, &hit, layerMask, hitTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      bool hitTriggers) {
    return World().Raycast(origin, direction, maxDistance, nullptr, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask, bool hitTriggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

glm::vec3 Physics::gravity() { return World().gravity(); }

void Physics::SetGravity(const glm::vec3& g) { World().SetGravity(g); }

}  // namespace mt
