#pragma once
#include <cstdint>

namespace mt {

// Engine clocks. Game time is scaled and stands still at time scale 0; real time is not.
// Inside FixedUpdate, time() and deltaTime() report the physics-step clock.
class Time {
public:
    static float time();
    static float deltaTime();
    static float fixedTime();
    static float fixedDeltaTime();          // 0.02 s
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static std::uint64_t frameCount();
    static bool inFixedTimeStep();
    static double WallClockSeconds();       // seconds since the epoch, from the system clock
};

// The state behind Time; one per engine.
struct TimeState {
    double time = 0;
    double fixedTime = 0;
    double realtime = 0;
    double accumulator = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace mt
