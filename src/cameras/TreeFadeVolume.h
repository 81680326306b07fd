#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace mt {

struct Bounds;

// Fits the tree's fade trigger, once the level has placed the tree, over the ground the tree hides
// from the playing view: wherever the character stands inside it, the line from the camera to the
// character runs through the tree's model. A fixed box around the trunk missed most of that
// ground, which lies beyond the tree as the camera looks down the trail.
class TreeFadeVolume : public Behaviour {
    MT_COMPONENT(TreeFadeVolume)
public:
    // The camera's position minus the character's in the playing view.
    glm::vec3 viewOffset{0.0f, 7.0f, -7.0f};
    float characterRadius = 0.5f;

    void Start() override { Fit(); }
    void Fit();

    // The world box of characters hidden by a model with world bounds `model`, seen from `offset`.
    static Bounds HiddenGround(const Bounds& model, const glm::vec3& offset, float radius);
};

}  // namespace mt
