#include "Light.h"

#include <algorithm>

#include "../engine/GameObject.h"

namespace mt {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

glm::vec3 RenderSettings::ambientLight{0.35f, 0.38f, 0.42f};
bool RenderSettings::fog = false;
glm::vec3 RenderSettings::fogColor{0.6f, 0.7f, 0.8f};
float RenderSettings::fogStartDistance = 30.0f;
float RenderSettings::fogEndDistance = 120.0f;
float RenderSettings::shadowDistance = 40.0f;

void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.38f, 0.42f};
    fog = false;
    fogColor = {0.6f, 0.7f, 0.8f};
    fogStartDistance = 30.0f;
    fogEndDistance = 120.0f;
    shadowDistance = 40.0f;
}

Light::~Light() { OnDisable(); }

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

const std::vector<Light*>& Light::all() { return Registry(); }

Light* Light::sun() {
    Light* best = nullptr;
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
