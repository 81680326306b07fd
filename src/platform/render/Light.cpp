/*
 * Keeps a per-engine list of enabled lights, from which the sun is picked, and the per-engine
 * render settings. Lights join in OnEnable and leave in OnDisable, with a flag making repeated
 * calls harmless.
 */
#include "Light.h"

#include <algorithm>

#include "../engine/Engine.h"
#include "../engine/GameObject.h"

namespace mt {

namespace {
struct LightRegistry {
    std::vector<Light*> all;
};
std::vector<Light*>& Registry() { return EngineState<LightRegistry>().all; }
}  // namespace

RenderSettings& RenderSettings::Current() { return EngineState<RenderSettings>(); }

void RenderSettings::Reset() { Current() = RenderSettings{}; }

// Leaves the registry, which would otherwise keep a dangling pointer.
Light::~Light() { OnDisable(); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

const std::vector<Light*>& Light::all() { return Registry(); }

Light* Light::sun() {
    Light* best = nullptr;
    // On equal intensity the light registered first stays.
    for (Light* l : Registry())
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

void Light::OnEnable() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void Light::OnDisable() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

}  // namespace mt
