#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <string>
#include <vector>

namespace mt {

class FrameProfile;

// Render pass times measured by the GPU itself with timer queries (GL_EXT_disjoint_timer_query),
// where the context has them. Results come a few frames late, so each frame books into the profile
// the passes of an earlier frame whose results are in; a frame the driver calls disjoint (its clock
// jumped) is dropped rather than booked wrong.
class GpuTimer {
public:
    GpuTimer();
    ~GpuTimer();
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;

    bool available() const { return getResult_ != nullptr; }
    // Books the earliest frame whose results are in, then starts this frame's set.
    void BeginFrame(FrameProfile& profile);
    void Begin(const char* pass);
    void End();

    // Frames in flight: a frame's results are read this many frames after it was drawn, or dropped.
    static constexpr std::size_t kFrames = 4;

private:
    struct Query {
        GLuint id = 0;
        std::string pass;
    };
    struct FrameSet {
        std::vector<Query> queries;
        std::size_t used = 0;
    };
    using GetResult = void (*)(GLuint, GLenum, GLuint64*);
    GetResult getResult_ = nullptr;
    std::array<FrameSet, kFrames> frames_;
    std::size_t current_ = 0;
    bool open_ = false;
};

}  // namespace mt
