#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mt {

// Where the last frame's time went, by stage. The engine times its own phases; the renderer adds
// one entry per pass it drew. Times are milliseconds of wall clock (or of GPU time when the
// renderer has timer queries).
class FrameProfile {
public:
    enum class Stage { Input, FixedSteps, Update, Animation, Render, Count };
    static const char* StageName(Stage s);

    void BeginFrame(std::uint64_t frame = 0);
    std::uint64_t frame() const { return frame_; }
    void AddStage(Stage s, double ms) { stages_[std::size_t(s)] += ms; }
    // Adds to the pass called `name` ("shadow", "main", "corner", "blur", "ui"), created on first use.
    void AddPass(const std::string& name, double ms);

    double stage(Stage s) const { return stages_[std::size_t(s)]; }
    struct Pass {
        std::string name;
        double ms = 0.0;
        bool drawn = false;   // drawn this frame
    };
    const std::vector<Pass>& passes() const { return passes_; }

    // The renderer waits for the GPU around each pass so their times are real (costs speed).
    bool fencedPasses = false;
    // Pass times are wanted (--stats): the renderer asks the GPU's timer queries where it can.
    bool gpuPassTimes = false;

    // What happened in the frame that may have cost time (a scene built, an object made from a
    // template, a sound or particles started, a shader built, a texture uploaded), so the worst
    // frames of a run can say why. Kept only while `keepNotes` is on; repeats are counted.
    bool keepNotes = false;
    void Note(std::string_view kind, std::string_view what = {});
    // "scene Level, sound eat x2", or "" for a frame in which nothing was noted.
    std::string NotesText() const;

private:
    std::array<double, std::size_t(Stage::Count)> stages_{};
    std::vector<Pass> passes_;
    std::vector<std::pair<std::string, int>> notes_;
    std::uint64_t frame_ = 0;
};

// Times a scope into a stage of the profile.
class StageTimer {
public:
    StageTimer(FrameProfile& p, FrameProfile::Stage s) : profile_(p), stage_(s), start_(Clock::now()) {}
    ~StageTimer() {
        profile_.AddStage(stage_, std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    FrameProfile& profile_;
    FrameProfile::Stage stage_;
    Clock::time_point start_;
};

// Frame times gathered over a run: fps and percentiles, with the average of every stage and pass.
class FrameStats {
public:
    void Add(double frameMs, const FrameProfile& profile);
    std::size_t frames() const { return frameMs_.size(); }
    // "fps 61.2  frame ms median 15.9 p95 17.0 p99 19.4 | input 0.10 ... | shadow 2.1 ..."
    std::string Summary() const;
    double Percentile(double p) const;   // p in 0..100 of the frame time, ms
    double Fps() const;
    void Clear();

    // The slowest frames so far, slowest first, with what was noted in them.
    struct Worst {
        double ms = 0.0;
        std::uint64_t frame = 0;
        std::string notes;
    };
    static constexpr std::size_t kWorstKept = 10;
    const std::vector<Worst>& worst() const { return worst_; }

private:
    std::vector<double> frameMs_;
    std::vector<Worst> worst_;
    std::array<double, std::size_t(FrameProfile::Stage::Count)> stageSum_{};
    std::vector<std::pair<std::string, double>> passSum_;
};

}  // namespace mt
