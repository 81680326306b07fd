/*
 * Keeps a list of plain pointers to particle systems, steps them by the frame's game time and
 * later has them rebuild their quads. Remove only blanks a slot, so indices stay put while
 * AfterUpdate walks the list.
 */
#include "ParticleWorld.h"

#include <algorithm>

#include "ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"

namespace mt {

void ParticleWorld::Add(ParticleSystem& p) { systems_.push_back(&p); }

void ParticleWorld::Remove(ParticleSystem& p) { std::replace(systems_.begin(), systems_.end(), &p, (ParticleSystem*)nullptr); }

// Blanked slots wait for the next sweep, so the list's size could be too high.
std::size_t ParticleWorld::systemCount() const {
    return std::size_t(std::count_if(systems_.begin(), systems_.end(), [](auto* p) { return p != nullptr; }));
}

void ParticleWorld::AfterUpdate() {
    float dt = Time::deltaTime();
    // Systems enabled during the pass join next frame.
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i)
        if (ParticleSystem* p = systems_[i]) p->Simulate(dt);
    // Closing the gaps is left until the walk by index is over.
    std::erase(systems_, nullptr);
}

void ParticleWorld::Render() {
    // Headless runs draw nothing, so they build no quads.
    if (!RenderBackend::current()) return;
    const Camera* cam = Camera::main();
    for (ParticleSystem* p : systems_)
        if (p) p->BuildMesh(cam);
}

}  // namespace mt
