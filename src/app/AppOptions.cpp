/*
 * Turns the argument list into an AppOptions, stopping at the first argument it cannot use with a
 * message in error and an empty result. The parser walks the list by index, and an option that
 * takes a value pulls it through a local lambda that advances the same index, so a value is not
 * read again as an option. Numbers go through a helper that accepts a text only when the number
 * fills it to the end. main prints the message together with the usage text, which repeats the
 * option names by hand and so has to change along with the parser.
 */
#include "AppOptions.h"

#include <charconv>

namespace mt {
namespace {

// True only when the number uses up the whole text: "12" passes, "12x" fails although out already
// holds 12 by then, so callers must go by the result and not by out.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // std::stod reports text without a number, and a value too large for a double, by
        // throwing; the catch turns both into the same false that the integer branch gives.
        try {
            std::size_t used = 0;
            out = T(std::stod(text, &used));
            return used == text.size();
        } catch (...) {
            return false;
        }
    } else {
        // std::from_chars skips no blanks and takes no plus sign, and it accepts a minus only for
        // signed types, so "--seed -1" is refused. A number too large for T comes back as an error
        // code and leaves out unchanged.
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}

}  // namespace

// Goes to stderr after the error text for a bad argument, and alone to stdout for --help.
const char* AppUsage() {
    return "usage: mossytrail [--headless] [--frames N] [--frame-time SECONDS] [--seed N] [--scene NAME] [--level N]\n"
           "                  [--screenshot FILE.png] [--record FILE] [--replay FILE] [--input-script FILE]\n"
           "                  [--state-out FILE] [--no-vsync] [--version] [--stats] [--stats-fenced]\n"
           "                  [--frame-log FILE] [--quality low|medium|high]\n"
           "  --headless         no window and no GPU; fixed frame durations\n"
           "  --frames N         stop after N frames (a replay stops at its end)\n"
           "  --scene NAME       start in MainMenu (default), Map, Comics, Level, GameOver or Demo\n"
           "  --level N          the level (1..50) that a run started on Level builds\n"
           "  --screenshot FILE  write the last frame as PNG (needs the window)\n"
           "  --record FILE      write every input event, the frame durations and the seed\n"
           "  --replay FILE      play a recording back instead of the devices (same seed, same durations)\n"
           "  --input-script FILE  feed a recording's events as if from the devices, with live timing\n"
           "  --state-out FILE   write the scene's objects and UI state at the end\n"
           "  --stats            print fps, frame-time median/95th/99th and the time of each stage once a\n"
           "                     second and for the whole run at exit (F3 switches it in the window)\n"
           "  --stats-fenced     --stats, waiting for the GPU around each render pass so pass times are real\n"
           "  --frame-log FILE   --stats, and a line per frame in FILE: its number, its time in ms and what\n"
           "                     happened in it (scene switches, objects made, sounds, shaders built)\n"
           "  --quality LEVEL    shadows and blur detail for this run: low (no shadows), medium or high;\n"
           "                     without it the first start measures a few frames and keeps its choice\n"
           "  F11 switches fullscreen; without a display use --headless or SDL_VIDEODRIVER=offscreen\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop goes on behind it. The next argument is taken as it
        // stands, even with a leading dash: "--frames -5" gets as far as the range check. The
        // pointer refers into args, and each branch copies or parses from it at once.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad argument later in the list still ends in
            // an error instead of the help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            if (!v) return std::nullopt;
            // The comma sets error first and then returns the empty result. The default of -1, run
            // until quit, cannot be asked for by number; 0 is accepted and runs no frame.
            if (!ParseNumber(*v, o.frames) || o.frames < 0) return error = "--frames needs a whole number", std::nullopt;
        } else if (a == "--frame-time") {
            auto v = value("--frame-time");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.frameSeconds) || o.frameSeconds <= 0 || o.frameSeconds > 1)
                return error = "--frame-time needs seconds between 0 and 1", std::nullopt;
        } else if (a == "--seed") {
            auto v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.seed)) return error = "--seed needs a whole number", std::nullopt;
            // Tells "--seed 0" apart from no seed at all, where main takes the replay's seed or
            // the clock.
            o.seedSet = true;
        } else if (a == "--scene") {
            auto v = value("--scene");
            if (!v) return std::nullopt;
            o.firstScene = *v;
        } else if (a == "--level") {
            auto v = value("--level");
            if (!v) return std::nullopt;
            // 0 is refused because it is the field's default and stands for the stored level.
            if (!ParseNumber(*v, o.level) || o.level < 1 || o.level > 50)
                return error = "--level needs a level number from 1 to 50", std::nullopt;
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--record") {
            auto v = value("--record");
            if (!v) return std::nullopt;
            o.record = *v;
        } else if (a == "--replay") {
            auto v = value("--replay");
            if (!v) return std::nullopt;
            o.replay = *v;
        } else if (a == "--input-script") {
            auto v = value("--input-script");
            if (!v) return std::nullopt;
            o.inputScript = *v;
        } else if (a == "--state-out") {
            auto v = value("--state-out");
            if (!v) return std::nullopt;
            o.stateOut = *v;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--stats-fenced") {
            o.stats = o.statsFenced = true;
        } else if (a == "--frame-log") {
            auto v = value("--frame-log");
            if (!v) return std::nullopt;
            o.frameLog = *v;
            // The log is written from StatsReport::Frame, which returns early while stats are off.
            o.stats = true;
        } else if (a == "--quality") {
            auto v = value("--quality");
            if (!v) return std::nullopt;
            o.quality = ParseQuality(*v);
            if (!o.quality) return error = "--quality needs low, medium or high", std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace mt
