#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "InputModule.h"

namespace mt {

// Recordings are plain text, one item per line, so a test or a person can write one by hand:
//   # comment
//   seed 12345
//   0 dt 0.0166667          frame 0 lasted this many seconds
//   0 screen 1280 720
//   12 down 0 640 360       pointer 0 pressed at (640, 360) in frame 12 (pixels, origin bottom-left)
//   14 move 0 700 360
//   15 up 0 700 360
//   30 key_down Back
//   31 key_up Back
//   40 tilt 0.1 0 -0.99
//   41 stick 0.5 0 / 41 gamepad 1 / 41 sensors 1 0
// Frames count from 0, the first frame of the run.
class InputRecorder {
public:
    ~InputRecorder() { Close(); }
    bool Open(const std::string& path, std::uint64_t seed);
    // Records every event the module applies, tagged with its frame.
    void Attach(InputModule& module);
    void FrameDuration(std::uint64_t frame, float seconds);
    void Close();
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
    InputModule* module_ = nullptr;
    std::uint64_t linesSinceFlush_ = 0;
    void Line(const std::string& text);
};

class InputRecording {
public:
    // Unreadable lines are skipped with a warning naming the line; a missing or empty file
    // fails with *error set.
    static std::optional<InputRecording> Load(const std::string& path, std::string* error = nullptr);
    static InputRecording Parse(const std::string& text);

    std::optional<std::uint64_t> seed;
    std::map<std::uint64_t, std::vector<InputEvent>> events;
    std::map<std::uint64_t, float> durations;
    int skippedLines = 0;

    // One past the last frame that has an event or a duration.
    std::uint64_t frameCount() const;
    float DurationOf(std::uint64_t frame, float fallback) const;
    // Feeds the module from this recording instead of the devices. The recording must outlive it.
    void Attach(InputModule& module) const;
};

}  // namespace mt
