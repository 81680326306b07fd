#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

class Mesh;

// Wobbles the object's own mesh: in every interval its vertices drift to random nearby spots
// in the mesh's x and y, and in the next one back. Local z (the model's up) never changes.
class JellyAnimation : public Behaviour {
    MT_COMPONENT(JellyAnimation)
public:
    static constexpr float MILLISECONDS = 1000.0f;

    float interval = 0.0f;      // set on the object
    float changeRange = 0.0f;   // set on the object
    bool topStable = false;
    bool sharedStable = false;
    bool sharedMulti = false;

    Mesh* mesh = nullptr;
    std::vector<glm::vec3> verts;
    std::vector<glm::vec3> vertsInitial;
    std::vector<glm::vec3> vertsStart;
    std::vector<glm::vec3> newVerts;
    std::map<int, glm::vec3> stableVertices;
    float nextTime = 0.0f;
    float startTime = 0.0f;
    float timeSpan = 0.0f;
    bool change = true;
    bool first = true;
    float maxZ = 0.0f;
    glm::vec2 point{0.0f};

    void Awake() override;
    void Start() override;
    void Update() override;

    void ComputePhase();
    void DrawPhase();
};

}  // namespace mt
