#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace mt {

// How much of the frame goes to shadows and the blur: the costs a software rasteriser cannot
// hide. High is the full picture; the others trade detail for frame rate on slow machines.
enum class GraphicsQuality { Low, Medium, High };

struct QualitySettings {
    bool shadows = true;
    int shadowMapSize = 1024;    // texels per side
    int shadowTaps = 4;          // filtered fetches per shaded pixel (4 or 1)
    int blurExtraDownsample = 0; // halvings of the blur's working size on top of the effect's own
};

QualitySettings QualityFor(GraphicsQuality quality);
const char* QualityName(GraphicsQuality quality);            // "low", "medium", "high"
std::optional<GraphicsQuality> ParseQuality(std::string_view name);

// The level a first start settles on after timing a few frames at `measured`: one step down
// below 40 fps, two below 20. Frame times in milliseconds; the median decides, so a hitch
// (a shader built on first use) does not.
GraphicsQuality QualityFromWarmup(const std::vector<double>& frameMs, GraphicsQuality measured);

}  // namespace mt
