#pragma once
#include <optional>
#include <vector>

#include "AppOptions.h"
#include "platform/render/GraphicsQuality.h"

namespace mt {

class ISettingsStore;

// The store key holding the level a first start's warm-up chose. It lives with the app, not the
// game's preferences: it describes this machine, and the game never needs it.
inline constexpr const char* kGraphicsQualityKey = "graphicsQuality";

struct StartQuality {
    GraphicsQuality level = GraphicsQuality::High;
    bool warmUp = false;   // time the first frames and store what they show
};

// --quality wins and is not stored; headless and scripted runs (replay, input script,
// screenshot) never measure, so they draw the same on any machine.
StartQuality ChooseStartQuality(const AppOptions& options, const ISettingsStore& store);

// Times a few frames after the first ones (shaders built on first use, the scene's first upload).
class QualityWarmup {
public:
    static constexpr int kSkipFrames = 20;
    static constexpr int kTimedFrames = 40;

    explicit QualityWarmup(GraphicsQuality measured) : measured_(measured) {}
    // One frame's time; the chosen level once enough frames were seen (and only then).
    std::optional<GraphicsQuality> Frame(double ms);

private:
    GraphicsQuality measured_;
    int seen_ = 0;
    std::vector<double> times_;
};

void StoreQuality(ISettingsStore& store, GraphicsQuality level);

}  // namespace mt
