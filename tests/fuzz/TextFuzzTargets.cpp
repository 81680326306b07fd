/*
 * Feeds raw bytes as text to the language, build settings and input recording parsers. The first
 * two may reject the input but must then say why; a recording is always replayed, whatever was
 * parsed from it.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"
#include "core/BuildSettings.h"
#include "core/LanguageResource.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputRecording.h"

namespace mt {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// The explicit size keeps zero bytes inside the text instead of ending it there.
std::string Text(const std::uint8_t* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

void FuzzLanguage(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto table = ParseLanguageResource(Text(data, size), "fuzz", error);
    if (!table && error.empty()) Broken("a rejected language resource gives no message");
}

void FuzzBuildSettings(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::vector<std::string> warnings;
    const auto settings = BuildSettings::Parse(Text(data, size), error, &warnings);
    if (!settings) {
        if (error.empty()) Broken("rejected build settings give no message");
        return;
    }
    if (settings->achievementIds.size() != std::size_t(BuildSettings::kAchievementCount))
        Broken("the achievement table lost its fixed length");
    // Runs past both ends of the table, since the lookup must cope with levels that have no entry.
    for (int level = -1; level <= BuildSettings::kAchievementCount + 1; ++level) (void)settings->AchievementId(level);
}

void FuzzInputRecording(const std::uint8_t* data, std::size_t size) {
    const InputRecording r = InputRecording::Parse(Text(data, size));
    // The last key is the latest frame: an event in frame 9 needs a frameCount of at least 10.
    if (!r.events.empty() && r.frameCount() <= r.events.rbegin()->first) Broken("frameCount ends before an event");
    // Every frame with events, in order, through the module that applies them in the game.
    InputModule module;
    // Visits only frames that hold events, so a large gap between frame numbers costs no time.
    for (const auto& [frame, events] : r.events) {
        for (const InputEvent& e : events) module.Enqueue(e);
        module.BeginFrame();
        (void)r.DurationOf(frame, 1.0f / 60.0f);
    }
}

}  // namespace mt
