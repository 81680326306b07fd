#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "../engine/Component.h"

namespace mt {

enum class LightShadows { None, Hard, Soft };

// A directional light shining along its object's +Z. The renderer uses the brightest
// enabled one; shadows come from a shadow map around the main camera's view.
class Light : public Component {
    MT_COMPONENT(Light)
public:
    Light() = default;
    Light(const Light& other) : Component(other), color(other.color), intensity(other.intensity),
                                shadows(other.shadows), shadowStrength(other.shadowStrength) {}
    ~Light() override;

    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.8f;

    glm::vec3 direction() const;   // world direction the light travels

    static const std::vector<Light*>& all();
    static Light* sun();           // the brightest enabled light, or nullptr

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

// Scene-wide lighting values; each scene builder sets what it needs.
struct RenderSettings {
    glm::vec3 ambientLight{0.35f, 0.38f, 0.42f};   // added to every lit surface
    bool fog = false;
    glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
    float fogStartDistance = 30.0f;       // linear fog, view distance
    float fogEndDistance = 120.0f;
    float shadowDistance = 40.0f;         // how far from the main camera shadows reach

    static RenderSettings& Current();     // the current engine's
    static void Reset();                  // the current engine's back to the defaults
};

}  // namespace mt
