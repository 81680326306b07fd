#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class Renderer;

// Starts invisible and, once told, fades the colour alpha of every renderer below in.
// Fades wait until the game clock has passed 3 seconds (the screen is still settling before).
class ObjectFadeIn : public Behaviour {
    MT_COMPONENT(ObjectFadeIn)
public:
    static constexpr float kSettleSeconds = 3.0f;

    float opacityStep = 0.5f;   // per second
    bool appear = false;
    double opacity = 0.0;
    std::vector<Renderer*> renders;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FadeIn() { appear = true; }
};

}  // namespace mt
