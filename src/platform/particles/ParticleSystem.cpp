/*
 * Emits particles, moves them and turns them into a mesh of quads that face the camera. Play
 * starts a cycle, Simulate turns elapsed time into bursts and a steady rate, hands the count to
 * Emit and then ages and moves what is alive. BuildMesh rewrites quads_ from particles_, so it
 * shows the state the last Simulate left. Positions are kept in world or local space according to
 * simulationSpace, and the emission, gravity and mesh steps must agree on which.
 */
#include "ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ParticleWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace mt {

namespace {

constexpr float kGravity = 9.81f;

// A soft round dot, white with the falloff in alpha, shared by every default particle material.
std::shared_ptr<Texture> SoftDot() {
    // Built on the first call and shared from then on.
    static std::shared_ptr<Texture> dot = [] {
        constexpr int n = 32;
        std::vector<std::uint8_t> px(n * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1: with 32 pixels, x = 0 gives -0.96875 and x = 31
                // gives 0.96875.
                float dx = (float(x) + 0.5f) / n * 2.0f - 1.0f, dy = (float(y) + 0.5f) / n * 2.0f - 1.0f;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Smooths the falloff so it has no hard edge at the rim or peak: a = 0.25 gives an
                // alpha of 40 and a = 0.5 gives 128. Beyond radius 1 it is 0.
                px[std::size_t((y * n + x) * 4 + 3)] = std::uint8_t(std::lround(a * a * (3.0f - 2.0f * a) * 255.0f));
            }
        return std::make_shared<Texture>(n, n, std::move(px));
    }();
    return dot;
}

// One material for every system that keeps the default, so a change to it shows in all of them.
std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(glm::vec4(1.0f), BlendMode::AlphaBlend);
        mat->texture = SoftDot();
        mat->lit = false;
        mat->vertexColors = true;
        mat->doubleSided = true;
        mat->renderQueue = 100;   // after other transparent things of the same queue
        return mat;
    }();
    return m;
}

// Moved on by each unseeded system in Awake, so their streams differ, yet the same order of waking
// gives the same seeds.
std::uint32_t g_seedCounter = 0x9e3779b9u;

// Linear interpolation between keys, which must be in ascending order; outside them the end values
// hold. Keys (0, 1) and (0.5, 3) give 2 at t = 0.25.
template <class T>
T Sample(const std::vector<std::pair<float, T>>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float f = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
        }
    return keys.back().second;
}

}  // namespace

ParticleSystem::ParticleSystem() : quads_(std::make_shared<Mesh>()) {
    castShadows = false;
    receiveShadows = false;
    SetSharedMaterial(DefaultMaterial());
    SetSharedMesh(quads_);
}

// Copies the settings but not the running state: live particles, random stream and world
// registration are not taken over. The copy gets its own mesh, as BuildMesh overwrites it. A new
// setting has to be added to this list by hand.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : MeshRenderer(other), duration(other.duration), loop(other.loop), playOnAwake(other.playOnAwake),
      startLifetime(other.startLifetime), startSpeed(other.startSpeed), startSize(other.startSize),
      startColor(other.startColor), gravityModifier(other.gravityModifier), drag(other.drag),
      maxParticles(other.maxParticles), simulationSpace(other.simulationSpace), rateOverTime(other.rateOverTime),
      bursts(other.bursts), shape(other.shape), shapeRadius(other.shapeRadius), coneAngle(other.coneAngle),
      colorOverLifetime(other.colorOverLifetime), sizeOverLifetime(other.sizeOverLifetime),
      randomSeed(other.randomSeed), quads_(std::make_shared<Mesh>()) {
    SetSharedMesh(quads_);
}

// Covers a system destroyed while still registered; OnDisable clears world_, so it isn't removed
// twice.
ParticleSystem::~ParticleSystem() {
    if (world_) world_->Remove(*this);
}

void ParticleSystem::Awake() {
    rng_ = randomSeed ? randomSeed : (g_seedCounter += 0x6d2b79f5u);
    // Xorshift never leaves zero, and Emit reads zero as not yet seeded.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
    MeshRenderer::OnEnable();
    // The world_ test prevents registering twice; without a current engine the system stays
    // unregistered.
    if (!world_ && Engine::HasCurrent()) {
        world_ = &Engine::Current().Module<ParticleWorld>();
        world_->Add(*this);
    }
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    MeshRenderer::OnDisable();
    if (world_) {
        world_->Remove(*this);
        world_ = nullptr;
    }
    Stop(true);
}

float ParticleSystem::Random01() {
    // xorshift32: each system has its own stream, so effects never shift the game's random draws.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float(rng_ >> 8) / float(1u << 24);
}

// Restarts the cycle and its bursts; particles already alive carry on.
void ParticleSystem::Play() {
    Engine::Note("particles", gameObject().name());
    emitting_ = true;
    played_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    nextBurst_ = 0;
}

// Without `clear`, emission ends but live particles finish their lifetimes.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    // Empties the mesh as well, or the old quads would remain until the next BuildMesh.
    quads_->Clear();
}

void ParticleSystem::EmitOne(const glm::mat4& toSimulation) {
    // At the limit new particles are dropped rather than replacing old ones; a negative limit
    // counts as 0.
    if (particles_.size() >= std::size_t(std::max(maxParticles, 0))) return;
    Particle p;
    glm::vec3 dir(0.0f, 1.0f, 0.0f);
    glm::vec3 pos(0.0f);
    if (shape == ParticleShape::Sphere) {
        // An even z with an even angle spreads directions evenly over the sphere. The cube root
        // does the same for the volume: a draw of 0.5 lands at 0.79 of the radius, with half the
        // volume inside it.
        float z = Random01() * 2.0f - 1.0f;
        float a = Random01() * 2.0f * std::numbers::pi_v<float>;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = glm::vec3(r * std::cos(a), z, r * std::sin(a));
        pos = dir * shapeRadius * std::cbrt(Random01());
    } else if (shape == ParticleShape::Cone) {
        // coneAngle is measured from the axis: at 30 degrees, a draw of 0.25 leans 15. Position
        // below uses the same angle `a`, so particles lean outwards from the centre.
        float spread = glm::radians(std::clamp(coneAngle, 0.0f, 90.0f)) * std::sqrt(Random01());
        float a = Random01() * 2.0f * std::numbers::pi_v<float>;
        dir = glm::vec3(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
        float rr = shapeRadius * std::sqrt(Random01());
        pos = glm::vec3(rr * std::cos(a), 0.0f, rr * std::sin(a));
    }
    // w = 1 applies the object's translation to the position; w = 0 keeps it out of the direction.
    p.position = glm::vec3(toSimulation * glm::vec4(pos, 1.0f));
    p.velocity = glm::vec3(toSimulation * glm::vec4(dir, 0.0f));
    // Normalizing takes out the object's scale, so startSpeed alone sets the speed. The test
    // avoids dividing by zero when the scale is zero.
    if (glm::length(p.velocity) > 1e-6f) p.velocity = glm::normalize(p.velocity);
    p.velocity *= Range(startSpeed);
    // BuildMesh divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(Range(startLifetime), 1e-3f);
    p.size = Range(startSize);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // Allows a call before Awake has seeded the stream.
    if (rng_ == 0) Awake();
    Engine::Note("particles", gameObject().name());
    // In world space, particles start where the object is now and are left behind as it moves.
    glm::mat4 m = simulationSpace == ParticleSpace::World ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    for (int i = 0; i < count; ++i) EmitOne(m);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Emission, one cycle segment at a time so a looping system's wrap neither skips nor
    // repeats a burst.
    float remaining = dt;
    int count = 0;
    // At most 64 segments per call, so a tiny duration can't hold up the frame; emission time left
    // after that is dropped.
    for (int guard = 0; emitting_ && guard < 64; ++guard) {
        // Stops at the end of the cycle: duration 1, cycleTime_ 0.9 and dt 0.3 give a step of 0.1,
        // the wrap, then 0.2.
        float step = duration > 0.0f ? std::min(remaining, duration - cycleTime_) : remaining;
        cycleTime_ += step;
        remaining -= step;
        // Bursts must be sorted by time, since the first one not yet due ends the search.
        for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_; ++nextBurst_)
            count += std::max(bursts[nextBurst_].count, 0);
        emitDebt_ += rateOverTime * step;
        // A duration of 0 or less ends emission after one pass, even with loop set.
        if (cycleTime_ >= duration) {
            if (loop && duration > 0.0f) {
                cycleTime_ = 0.0f;
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
        if (remaining <= 0.0f) break;
    }
    // Emits whole particles and carries the fraction: a rate of 10 over 0.25 s gives 2 now and
    // leaves 0.5. New ones also take this call's full step below.
    count += int(emitDebt_);
    emitDebt_ -= float(int(emitDebt_));
    if (count > 0) Emit(count);
    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Gravity points down in the world, so a rotated system needs it turned into its own space.
    if (simulationSpace == ParticleSpace::Local)
        gravity = glm::vec3(transform().worldToLocalMatrix() * glm::vec4(gravity, 0.0f));
    // Drag 2 at dt 0.1 keeps 0.8 of the velocity; the clamp stops a large product from reversing
    // it.
    float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

glm::vec4 ParticleSystem::ColorAt(float t) const { return Sample(colorOverLifetime, t, glm::vec4(1.0f)); }

float ParticleSystem::SizeAt(float t) const { return Sample(sizeOverLifetime, t, 1.0f); }

void ParticleSystem::BuildMesh(const Camera* camera) {
    // Without a camera the quads face a viewpoint far along -Z, so the distance order is close to
    // depth order.
    glm::vec3 right(1, 0, 0), up(0, 1, 0), eye(0.0f, 0.0f, -1e6f);
    if (camera) {
        right = camera->transform().right();
        up = camera->transform().up();
        eye = camera->transform().position();
    }
    // Quads are laid out in the world, then brought into this object's space, whose matrix
    // the renderer draws the mesh with.
    glm::mat4 toWorld = simulationSpace == ParticleSpace::World ? glm::mat4(1.0f) : transform().localToWorldMatrix();
    glm::mat4 worldToLocal = transform().worldToLocalMatrix();

    // Far ones first, so the blended quads overlap correctly within the system.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(particles_.size());
    for (const Particle& p : particles_) {
        glm::vec3 w = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        // Squared distance is enough for sorting. The pointers hold because particles_ doesn't
        // change in this method.
        order.push_back({glm::dot(w - eye, w - eye), &p});
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<glm::vec3> v;
    std::vector<glm::vec4> c;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> n;
    std::vector<std::uint32_t> tri;
    v.reserve(order.size() * 4);
    // Points from the quads back to the viewer; with the default axes it is -Z. One normal serves
    // all quads, as they share an orientation.
    glm::vec3 towards = glm::normalize(glm::vec3(worldToLocal * glm::vec4(-glm::cross(right, up), 0.0f)));
    for (const auto& [dist, p] : order) {
        float t = std::clamp(p->age / p->lifetime, 0.0f, 1.0f);
        float half = 0.5f * p->size * SizeAt(t);
        glm::vec3 centre = glm::vec3(toWorld * glm::vec4(p->position, 1.0f));
        glm::vec3 r = right * half, u = up * half;
        auto base = std::uint32_t(v.size());
        // The corners run in the same order as the UVs below: lower left, lower right, upper
        // right, upper left.
        for (glm::vec3 corner : {centre - r - u, centre + r - u, centre + r + u, centre - r + u})
            v.push_back(glm::vec3(worldToLocal * glm::vec4(corner, 1.0f)));
        glm::vec4 col = p->color * ColorAt(t);
        c.insert(c.end(), 4, col);
        uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        n.insert(n.end(), 4, towards);
        // Front face towards the camera: cross(b - a, c - a) points at it.
        tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    quads_->Clear();
    quads_->SetVertices(std::move(v));
    quads_->SetColors(std::move(c));
    quads_->SetUVs(std::move(uv));
    quads_->SetNormals(std::move(n));
    quads_->SetTriangles(std::move(tri));
    // Comes after SetVertices because the bounds are taken from the new vertices.
    quads_->RecalculateBounds();
}

}  // namespace mt
