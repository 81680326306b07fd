#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/MemorySettingsStore.h"

namespace mt::kit {

// A headless game for tests: its own engine, a fixed frame duration, a fixed random seed and a
// log capture. Build a scene from a function, then step frames or physics steps and assert.
class HeadlessWorld {
public:
    explicit HeadlessWorld(float frameSeconds = 1.0f / 60.0f, std::uint64_t seed = 12345);
    ~HeadlessWorld();

    Engine& engine() { return *engine_; }
    LogCapture& log() { return log_; }
    // An in-memory settings store for this world (instead of the SQLite file in the data dir).
    MemorySettingsStore& UseMemorySettings();
    float frameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(float s) { frameSeconds_ = s; }

    // Registers `name` and switches to it before the next frame.
    void LoadScene(const std::string& name, std::function<void(Scene&)> build);
    // Registers and loads the scene, then runs one frame so Awake/Start have happened.
    Scene& Open(const std::string& name, std::function<void(Scene&)> build);

    void Step(int frames = 1);
    void StepSeconds(float gameSeconds);        // frames of frameSeconds until that much game time passed
    void StepPhysics(int steps);                // frames until that many physics steps ran
    void StepFrame(float unscaledSeconds);      // one frame of a chosen length ("injected time")
    void SetTimeScale(float scale) { Time::SetTimeScale(scale); }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000);

private:
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
    float frameSeconds_;
};

}  // namespace mt::kit
