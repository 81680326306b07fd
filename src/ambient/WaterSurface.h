#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class MeshRenderer;

// Small waves running over a water surface: each vertex rises and falls with two crossing waves
// taken in world space, so neighbouring pieces of a river move as one water.
class WaterSurface : public Behaviour {
    MT_COMPONENT(WaterSurface)
public:
    float height = 0.035f;      // world units, up and down
    float wavelength = 1.7f;    // world units
    float speed = 0.9f;         // world units per second

    void Start() override;
    void Update() override;
    const std::vector<glm::vec3>& rest() const { return rest_; }   // the mesh as modelled, once started

private:
    MeshRenderer* renderer_ = nullptr;
    std::vector<glm::vec3> rest_;      // the mesh as modelled
    std::vector<glm::vec2> ground_;    // each vertex's world x and z
    glm::vec3 up_{0.0f};               // local direction of world up, one world unit long
};

}  // namespace mt
