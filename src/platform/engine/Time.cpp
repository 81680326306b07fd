/*
 * Reads the clocks from the current engine's TimeState; the time scale is the one value written
 * here. Running clocks are kept as doubles and narrowed to float on return, so rounding doesn't
 * build up in the stored time.
 */
#include "Time.h"

#include <chrono>

#include "Engine.h"

namespace mt {
namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

float Time::time() { return float(T().inFixedStep ? T().fixedTime : T().time); }
float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::fixedTime() { return float(T().fixedTime); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return float(T().realtime); }
float Time::timeScale() { return T().timeScale; }
// Negative scales become 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
std::uint64_t Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

double Time::WallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace mt
