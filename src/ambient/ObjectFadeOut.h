#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class Renderer;

// Fades every renderer below out: the colour alpha when `hasColor`, else the "_Alpha" property.
class ObjectFadeOut : public Behaviour {
    MT_COMPONENT(ObjectFadeOut)
public:
    static constexpr const char* alphaID = "_Alpha";

    float opacityStep = 0.5f;   // per second
    bool hasColor = false;      // set on the object
    bool disappear = false;
    double opacity = 1.0;
    std::vector<Renderer*> renders;
    glm::vec4 c{1.0f};

    void Awake() override;
    void Update() override;
    void FadeOut() { disappear = true; }
};

}  // namespace mt
