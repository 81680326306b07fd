#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/Renderer.h"

namespace mt {

class Camera;
class ParticleWorld;

struct Particle {
    glm::vec3 position{0.0f};   // in the simulation space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    glm::vec4 color{1.0f};
};

enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleSpace { Local, World };

// A particle emitter that draws itself: the simulation runs on game time (it pauses with the
// game) and needs no GPU; for drawing it rebuilds its mesh every rendered frame as quads facing
// the main camera. Other cameras see the same quads.
class ParticleSystem : public MeshRenderer {
    MT_COMPONENT(ParticleSystem)
public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);   // the settings; no live particles
    ~ParticleSystem() override;

    // Main settings. Ranges are (min, max), drawn per particle.
    float duration = 1.0f;   // one emission cycle, seconds
    bool loop = false;
    bool playOnAwake = false;
    glm::vec2 startLifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{1.0f, 2.0f};
    glm::vec2 startSize{0.1f, 0.2f};
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;   // times 9.81 m/s² downwards
    float drag = 0.0f;              // velocity lost per second, as a fraction
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::World;

    // Emission while playing.
    float rateOverTime = 0.0f;   // particles per second
    struct Burst {
        float time = 0.0f;   // into the cycle
        int count = 10;
    };
    std::vector<Burst> bursts;

    // Where particles start and where they head. The cone opens along the object's up axis.
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.1f;
    float coneAngle = 25.0f;   // degrees from the axis

    // Over the life of a particle (t = age / lifetime, 0..1), multiplied in; empty: constant.
    std::vector<std::pair<float, glm::vec4>> colorOverLifetime;
    std::vector<std::pair<float, float>> sizeOverLifetime;

    std::uint32_t randomSeed = 0;   // 0: a new seed per system

    void Play();
    // Ends emission; live particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles of the last Play still alive.
    bool isPlaying() const { return emitting_ || (played_ && !particles_.empty()); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return cycleTime_; }

    // Advances by `deltaTime` of game time; the ParticleWorld calls it every frame.
    void Simulate(float deltaTime);
    // The quads as seen by `camera` (world X/Y facing when null), into this renderer's mesh.
    void BuildMesh(const Camera* camera);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Random01(); }
    void EmitOne(const glm::mat4& toSimulation);
    glm::vec4 ColorAt(float t) const;
    float SizeAt(float t) const;

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> quads_;
    bool emitting_ = false;
    bool played_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::size_t nextBurst_ = 0;
    std::uint32_t rng_ = 0;
    ParticleWorld* world_ = nullptr;
};

}  // namespace mt
