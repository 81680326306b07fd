/*
 * Maps a quality level to concrete shadow and blur settings and to its text name and back, and
 * lowers the level according to measured frame times.
 */
#include "GraphicsQuality.h"

#include <algorithm>

namespace mt {

QualitySettings QualityFor(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return {false, 512, 1, 1};
        case GraphicsQuality::Medium: return {true, 512, 1, 1};
        case GraphicsQuality::High: break;
    }
    // High uses the default member values of QualitySettings.
    return {};
}

const char* QualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low: return "low";
        case GraphicsQuality::Medium: return "medium";
        case GraphicsQuality::High: break;
    }
    return "high";
}

std::optional<GraphicsQuality> ParseQuality(std::string_view name) {
    for (auto q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
        if (name == QualityName(q)) return q;
    return std::nullopt;
}

GraphicsQuality QualityFromWarmup(const std::vector<double>& frameMs, GraphicsQuality measured) {
    if (frameMs.empty()) return measured;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the lower middle: index 1 of four samples.
    double median = sorted[(sorted.size() - 1) / 2];
    // The limits come out as 50 ms and 25 ms; a median of exactly 25 costs nothing.
    int steps = median > 1000.0 / 20.0 ? 2 : median > 1000.0 / 40.0 ? 1 : 0;
    return GraphicsQuality(std::max(int(measured) - steps, int(GraphicsQuality::Low)));
}

}  // namespace mt
