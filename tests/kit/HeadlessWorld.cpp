/*
 * Runs an engine frame by frame on behalf of a test: game time moves only inside the stepping
 * calls, and each frame is told its duration. LoadScene merely requests the switch, so a frame has
 * to run before the new scene is current; Open does both in that order.
 */
#include "kit/HeadlessWorld.h"

namespace mt::kit {

HeadlessWorld::HeadlessWorld(float frameSeconds, std::uint64_t seed)
    : engine_(std::make_unique<Engine>()), frameSeconds_(frameSeconds) {
    Random::InitState(seed);
}

HeadlessWorld::~HeadlessWorld() { engine_.reset(); }

MemorySettingsStore& HeadlessWorld::UseMemorySettings() {
    auto store = std::make_shared<MemorySettingsStore>();
    engine_->SetService<ISettingsStore>(store);
    return *store;
}

void HeadlessWorld::LoadScene(const std::string& name, std::function<void(Scene&)> build) {
    SceneManager::Register(name, [build](SceneBuild& b) { build(b.scene()); });
    SceneManager::LoadScene(name);
}

Scene& HeadlessWorld::Open(const std::string& name, std::function<void(Scene&)> build) {
    LoadScene(name, std::move(build));
    Step();
    return *engine_->currentScene();
}

void HeadlessWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(frameSeconds_);
}

void HeadlessWorld::StepSeconds(float gameSeconds) {
    // The small allowance absorbs rounding in the summed frame times; a clock a hair short of the
    // end would otherwise cost one extra frame.
    double end = engine_->time().time + gameSeconds - 1e-6;
    while (engine_->time().time < end) engine_->Frame(frameSeconds_);
}

void HeadlessWorld::StepPhysics(int steps) {
    std::uint64_t end = engine_->physicsStepCount() + std::uint64_t(steps);
    // The guard ends the loop after a million frames if physics never reaches the count.
    for (int guard = 0; engine_->physicsStepCount() < end && guard < 1000000; ++guard) engine_->Frame(frameSeconds_);
}

void HeadlessWorld::StepFrame(float unscaledSeconds) { engine_->Frame(unscaledSeconds); }

bool HeadlessWorld::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine_->Frame(frameSeconds_);
    }
    return done();
}

}  // namespace mt::kit
