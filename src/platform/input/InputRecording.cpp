/*
 * Writes the input events an InputModule applies to a line-based text file, and reads such a file
 * back into maps keyed by frame that can drive a module in place of its devices. Going out, each
 * event or frame duration becomes one line headed by its frame number. Coming in, Parse sorts
 * lines into the seed, durations and events and counts the ones it cannot use, so one bad line
 * does not lose the rest. Both Attach calls give the module a callback that points back at the
 * recorder or recording.
 */
#include "InputRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "../engine/Log.h"

namespace mt {

bool InputRecorder::Open(const std::string& path, std::uint64_t seed) {
    // Closing also detaches the module, so Attach has to come after Open; the other way round
    // leaves an open file that receives no events.
    Close();
    out_.open(path, std::ios::trunc);
    if (!out_) {
        Log::Error("Input recording: cannot write " + path);
        return false;
    }
    out_ << "# Mossy Trail input recording: <frame> <event>, one per line\n";
    out_ << "seed " << seed << "\n";
    return true;
}

void InputRecorder::Attach(InputModule& module) {
    module_ = &module;
    module.SetObserver([this](std::uint64_t frame, const InputEvent& e) { Line(std::to_string(frame) + " " + e.ToText()); });
}

void InputRecorder::FrameDuration(std::uint64_t frame, float seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llu dt %.9g", static_cast<unsigned long long>(frame), double(seconds));
    Line(buf);
}

void InputRecorder::Line(const std::string& text) {
    if (!out_.is_open()) return;
    out_ << text << '\n';
    // A crash loses at most a second or so of the session.
    if (++linesSinceFlush_ >= 64) {
        out_.flush();
        linesSinceFlush_ = 0;
    }
}

void InputRecorder::Close() {
    // The observer captures this, so it must be cleared before the recorder goes away. The module
    // must still exist at this point.
    if (module_) module_->SetObserver(nullptr);
    module_ = nullptr;
    if (out_.is_open()) out_.close();
}

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    InputRecording r = Parse(ss.str());
    // Parse has no failure result, so a file with nothing usable is caught here. A lone seed line
    // is enough to count as a recording.
    if (r.events.empty() && r.durations.empty() && !r.seed) {
        if (error) *error = path + " holds no recording";
        return std::nullopt;
    }
    return r;
}

InputRecording InputRecording::Parse(const std::string& text) {
    InputRecording r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto skip = [&](const std::string& why) {
        ++r.skippedLines;
        Log::Warning("Input recording: line " + std::to_string(number) + " skipped (" + why + "): " + line);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "seed") {
            unsigned long long s = 0;
            std::string rest;
            // The second read has to fail: "seed 12 x" is rejected instead of being taken as 12.
            if (words >> s && !(words >> rest)) r.seed = s;
            else skip("bad seed");
            continue;
        }
        char* end = nullptr;
        errno = 0;
        // strtoull accepts a minus sign and wraps the value, hence the separate test for '-'
        // below. A head such as "12x" stops end at the x and is refused too.
        unsigned long long frame = std::strtoull(head.c_str(), &end, 10);
        if (head.empty() || *end != '\0' || head[0] == '-') {
            skip("no frame number");
            continue;
        }
        // frameCount() is one past the last frame, so the last value must stay free.
        if (errno == ERANGE || frame >= std::numeric_limits<std::uint64_t>::max()) {
            skip("frame number out of range");
            continue;
        }
        std::string rest;
        std::getline(words, rest);
        std::istringstream restWords(rest);
        std::string kind;
        restWords >> kind;
        if (kind == "dt") {
            float dt = 0;
            std::string extra;
            if (restWords >> dt && !(restWords >> extra) && std::isfinite(dt) && dt >= 0.0f && dt < 10.0f)
                r.durations[frame] = dt;
            else
                skip("bad frame duration");
            continue;
        }
        // Events of one frame keep their order in the file, while a repeated dt line replaces the
        // earlier one.
        if (auto e = InputEvent::FromText(rest)) r.events[frame].push_back(*e);
        else skip("unknown event");
    }
    return r;
}

// With the last event in frame 31 and the last duration in frame 40 this gives 41; with neither it
// gives 0.
std::uint64_t InputRecording::frameCount() const {
    std::uint64_t n = 0;
    if (!events.empty()) n = std::max(n, events.rbegin()->first + 1);
    if (!durations.empty()) n = std::max(n, durations.rbegin()->first + 1);
    return n;
}

float InputRecording::DurationOf(std::uint64_t frame, float fallback) const {
    auto it = durations.find(frame);
    return it == durations.end() ? fallback : it->second;
}

void InputRecording::Attach(InputModule& module) const {
    module.SetSource([this](std::uint64_t frame) {
        auto it = events.find(frame);
        return it == events.end() ? std::vector<InputEvent>() : it->second;
    });
}

}  // namespace mt
