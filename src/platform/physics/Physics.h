#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <vector>

namespace mt {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Queries on the current engine's physics world. Layer masks select object layers 0..31 by bit.
class Physics {
public:
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance along direction (any length but zero). Triggers are
    // skipped unless hitTriggers. A ray of length 0 hits nothing; a ray starting inside a
    // collider does not hit that collider.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kAllLayers, bool hitTriggers = false);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, bool hitTriggers = false);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity, int layerMask = kAllLayers,
                                              bool hitTriggers = false);

    static glm::vec3 gravity();   // (0, -9.81, 0) unless set
    static void SetGravity(const glm::vec3& g);
};

}  // namespace mt
