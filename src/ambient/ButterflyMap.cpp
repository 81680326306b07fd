#include "ambient/ButterflyMap.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace mt {

void ButterflyMap::FixedUpdate() {
    if (!ApplyVelocity()) return;
    // Right axis against the flight, then the picture-plane pose: pitched by 270 degrees, with
    // the turn's y and z quaternion parts (each within -1..1) read as degrees of yaw and roll.
    glm::quat q = glm::rotation(glm::vec3(1.0f, 0.0f, 0.0f), glm::normalize(-velocity));
    transform().SetEulerAngles(glm::vec3(270.0f, q.y, q.z));
}

void ButterflyMap::OnTriggerEnter(Collider& other) {
    if (Reacts(other.gameObject())) Land();
}

}  // namespace mt
