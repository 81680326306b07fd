#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace mt {

class GameObject;
class Mesh;

// The band of wet ground around still and running water, so a swamp, a pond or a river meets the
// grass in a soft edge rather than a hard line.
struct ShoreLook {
    glm::vec4 wet{0.22f, 0.24f, 0.13f, 0.7f};     // at the water's edge: dark, soaked ground
    glm::vec4 bank{0.62f, 0.58f, 0.40f, 0.70f};   // a little further out: pale, drying mud
    float wetWidth = 0.12f;
    float bankWidth = 0.55f;      // out from the water's edge
    float fadeWidth = 0.95f;      // where the band has faded into the ground
    float under = 0.12f;          // how far it reaches in under the water's edge
    float drop = 0.012f;          // below the water's surface, which stands 0.02 over the ground
};

// The band around the outline of the water surfaces given as world-space triangles (three
// points each; only the ones that face up count). Edges two surfaces share are inside the water
// and get no band, so a river of many pieces is ringed as one. Null when there is no water.
std::shared_ptr<Mesh> BuildShore(const std::vector<glm::vec3>& waterTriangles, const ShoreLook& look = {});

// Every up-facing triangle of the renderers named "Surface" below `root`, in world space, as
// modelled (before the waves move them).
void CollectWaterSurfaces(GameObject& root, std::vector<glm::vec3>& out);

// The "Shore" object: the band around the given water in one mesh, drawn after the opaque
// ground it lies on, casting no shadow. Null when there is no water.
GameObject* AddShore(const std::vector<glm::vec3>& waterTriangles, const ShoreLook& look = {});

}  // namespace mt
