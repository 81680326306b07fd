#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/GraphicsQuality.h"

namespace mt {

struct AppOptions {
    bool headless = false;
    int frames = -1;                 // -1: until quit
    float frameSeconds = 1.0f / 60.0f;
    std::uint64_t seed = 0;
    bool seedSet = false;
    std::string firstScene;
    int level = 0;                   // the level a run opened on "Level" builds (0: the stored one)
    std::string screenshot;
    std::string record;
    std::string replay;
    std::string inputScript;         // events fed as if from the devices (bots, tests)
    std::string stateOut;            // the scene's state as text, written at the end
    bool vsync = true;
    bool stats = false;              // print fps, frame-time percentiles and stages every second
    bool statsFenced = false;        // ... with each render pass waited for, so its time is real
    std::string frameLog;            // with --stats: every frame's time and what happened in it
    std::optional<GraphicsQuality> quality;   // --quality: this run only, not stored
    bool help = false;
    bool version = false;
};

// Parses the command line; an error text when it cannot.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();

}  // namespace mt
