/*
 * Settles the graphics quality of a run: the command line first, then the stored level, else High
 * with a warm-up, whose result the caller applies and stores for later starts.
 */
#include "QualityChoice.h"

#include "platform/engine/Log.h"
#include "platform/services/SettingsStore.h"

namespace mt {

StartQuality ChooseStartQuality(const AppOptions& options, const ISettingsStore& store) {
    if (options.quality) return {*options.quality, false};
    const bool scripted = options.headless || !options.replay.empty() || !options.inputScript.empty() ||
                          !options.screenshot.empty();
    if (store.HasKey(kGraphicsQualityKey)) {
        std::string stored = store.GetString(kGraphicsQualityKey);
        if (auto level = ParseQuality(stored)) return {*level, false};
        Log::Warning("Stored graphics quality \"" + stored + "\" is not low, medium or high; measuring again");
    }
    return {GraphicsQuality::High, !scripted};
}

std::optional<GraphicsQuality> QualityWarmup::Frame(double ms) {
    // Calls 1 to 20 are skipped, 21 to 60 are timed, and the 60th returns the level; after that
    // the full list makes further calls return nothing.
    if (seen_++ < kSkipFrames || times_.size() >= std::size_t(kTimedFrames)) return std::nullopt;
    times_.push_back(ms);
    if (times_.size() < std::size_t(kTimedFrames)) return std::nullopt;
    return QualityFromWarmup(times_, measured_);
}

void StoreQuality(ISettingsStore& store, GraphicsQuality level) {
    store.SetString(kGraphicsQualityKey, QualityName(level));
    store.Save();
}

}  // namespace mt
