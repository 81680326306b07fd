// Mossy Trail: the command line, and the frame loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AppOptions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Files.h"

namespace {

// Fixed frame durations make a headless run repeatable: same seed, same input, same game.
int RunHeadless(mt::Engine& engine, const mt::AppOptions& options) {
    int frames = options.frames < 0 ? 600 : options.frames;
    mt::Log::Info("Running headless: " + std::to_string(frames) + " frames of " +
                  std::to_string(options.frameSeconds) + " s");
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.Frame(options.frameSeconds);
    engine.Quit();
    mt::Log::Info("Headless run finished after " + std::to_string(engine.time().frameCount) + " frames, " +
                  std::to_string(engine.time().time) + " s of game time");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = mt::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "mossytrail: %s\n%s", error.c_str(), mt::AppUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(mt::AppUsage(), stdout);
        return 0;
    }
    mt::Random::InitState(options->seedSet ? options->seed : std::uint64_t(std::time(nullptr)));

    mt::Log::OpenFile(mt::Files::PersistentDataPath() + "/mossytrail.log");
    mt::Engine engine;
    mt::SceneManager::Register("Empty", [](mt::SceneBuild&) {});
    std::string first = options->firstScene.empty() ? "Empty" : options->firstScene;
    mt::SceneManager::LoadScene(first);

    if (!options->headless)
        mt::Log::Info("This build has no window yet: running the game headless (no picture, no sound)");
    return RunHeadless(engine, *options);
}
