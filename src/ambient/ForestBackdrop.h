#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"

namespace mt {

class Camera;
class Light;
class Mesh;
class Transform;

// The light and colours of one chapter of the levels: the forest's season and time of day.
struct ForestLook {
    const char* name;
    glm::vec3 skyTop;
    glm::vec3 haze;          // the sky at the horizon and the fog: far hills melt into it
    glm::vec3 clouds;
    glm::vec3 sun;
    float sunIntensity;
    glm::vec3 ambient;
    glm::vec3 floor;         // forest floor around the clearing
    glm::vec3 hills;
    glm::vec3 firs;
    glm::vec3 leaves;
    float fogStart;
    float fogEnd;
};

// The look of the level's chapter (LevelChapter).
const ForestLook& ChapterLook(int level);

// Where the backdrop's trees may stand: outside the walls by `clearing`, and further back behind
// the start, where the playing view's camera reaches past the wall and a tree would stand in its
// way.
struct ForestClearing {
    Bounds walls;
    float clearing = 2.5f;
    float backClearing = 14.0f;
    bool Open(const glm::vec3& p) const;     // true where no tree may stand
};

// One band of trees around the clearing, split by side so the camera culls what it cannot see:
// a jittered grid of low-poly firs and broadleaves, merged into one mesh per side.
struct TreeBand {
    float from = 0.0f;       // distance out from the clearing's edge
    float to = 14.0f;
    float spacing = 2.6f;
    float minHeight = 4.0f;
    float maxHeight = 7.5f;
    bool far = false;        // simpler trees, for a band seen only over the near ones
};

// The chapter's sun, ambient light and haze worked into the backdrop's colours once, so it draws
// unlit: far cheaper per pixel than the lit, fogged and shadowed surfaces of the level.
struct BackdropLight {
    glm::vec3 towardsSun{0.0f, 1.0f, 0.0f};
    glm::vec3 sun{1.0f};        // colour times intensity
    glm::vec3 ambient{0.4f};
    glm::vec3 haze{0.8f};
    float fogStart = 30.0f;
    float fogEnd = 95.0f;
    float viewDistance = 10.0f; // from the playing view to the clearing's edge, about
};

// The ground's height outside the clearing: flat near the walls, rising to hills further out.
float BackdropGround(const ForestClearing& c, float x, float z);

// Without `light` the colours stay as they are, for a lit material. Each mesh can build itself
// again, so the renderer lets go of its arrays once it is on the GPU.
std::vector<std::shared_ptr<Mesh>> BuildTreeBand(const ForestClearing& c, const TreeBand& band,
                                                 const ForestLook& look, std::uint32_t seed,
                                                 const BackdropLight* light = nullptr);
std::shared_ptr<Mesh> BuildForestFloor(const ForestClearing& c, const ForestLook& look, float reach,
                                       const BackdropLight* light = nullptr);
// Centred on the origin: the backdrop keeps it on the camera, so it is never clipped.
std::shared_ptr<Mesh> BuildSkyDome(const ForestLook& look, float radius, std::uint32_t seed);

// A clearing in a deep forest around the level: forest floor and hills past the walls, tree lines
// in two depths, a sky with clouds, and the chapter's light. Built once the level stands.
class ForestBackdrop : public Behaviour {
    MT_COMPONENT(ForestBackdrop)
public:
    Light* sun = nullptr;
    Camera* camera = nullptr;   // the sky follows it; its clear colour becomes the haze
    std::uint32_t seed = 20261226u;
    float clearing = 4.0f;
    float backClearing = 14.0f;
    float skyRadius = 120.0f;   // inside the level camera's far plane
    float floorReach = 110.0f;

    void Surround(const Bounds& walls, int level);
    bool built() const { return sky_ != nullptr; }
    void LateUpdate() override;

private:
    Transform* sky_ = nullptr;
};

}  // namespace mt
