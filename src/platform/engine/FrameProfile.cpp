/*
 * Collects one frame's stage times, pass times and notes, then folds each finished frame into
 * totals for a run. BeginFrame resets the profile, the Add calls and Note fill it, and
 * FrameStats::Add copies what it needs, so it has to run before the next BeginFrame wipes the
 * frame. Percentiles, fps and the summary are worked out on demand from the stored frame times.
 */
#include "FrameProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mt {

const char* FrameProfile::StageName(Stage s) {
    static const char* const names[] = {"input", "fixed", "update", "animation", "render"};
    return s < Stage::Count ? names[std::size_t(s)] : "?";
}

void FrameProfile::BeginFrame(std::uint64_t frame) {
    frame_ = frame;
    notes_.clear();
    stages_.fill(0.0);
    // Passes are zeroed but kept, so their order holds from frame to frame and `drawn` tells a
    // skipped pass from a quick one.
    for (auto& p : passes_) {
        p.ms = 0.0;
        p.drawn = false;
    }
}

void FrameProfile::AddPass(const std::string& name, double ms) {
    auto it = std::find_if(passes_.begin(), passes_.end(), [&](const Pass& p) { return p.name == name; });
    if (it == passes_.end()) it = passes_.insert(passes_.end(), Pass{name, 0.0, false});
    it->ms += ms;
    it->drawn = true;
}

void FrameProfile::Note(std::string_view kind, std::string_view name) {
    if (!keepNotes) return;
    std::string what(kind);
    if (!name.empty()) (what += ' ') += name;
    auto it = std::find_if(notes_.begin(), notes_.end(), [&](const auto& n) { return n.first == what; });
    if (it != notes_.end()) ++it->second;
    else notes_.emplace_back(std::move(what), 1);
}

std::string FrameProfile::NotesText() const {
    std::string out;
    for (const auto& [what, count] : notes_) {
        if (!out.empty()) out += ", ";
        out += what;
        if (count > 1) out += " x" + std::to_string(count);
    }
    return out;
}

void FrameStats::Add(double frameMs, const FrameProfile& profile) {
    frameMs_.push_back(frameMs);
    // worst_ is sorted slowest first, so back() is the mildest frame kept. The size test comes
    // first because back() needs a non-empty list.
    if (worst_.size() < kWorstKept || frameMs > worst_.back().ms) {
        // The strict comparison puts a tie behind the earlier frame of equal time.
        auto at = std::find_if(worst_.begin(), worst_.end(), [&](const Worst& w) { return frameMs > w.ms; });
        worst_.insert(at, Worst{frameMs, profile.frame(), profile.NotesText()});
        if (worst_.size() > kWorstKept) worst_.pop_back();
    }
    for (std::size_t i = 0; i < stageSum_.size(); ++i) stageSum_[i] += profile.stage(FrameProfile::Stage(i));
    for (const auto& p : profile.passes()) {
        auto it = std::find_if(passSum_.begin(), passSum_.end(), [&](const auto& s) { return s.first == p.name; });
        if (it == passSum_.end()) it = passSum_.insert(passSum_.end(), {p.name, 0.0});
        it->second += p.ms;
    }
}

double FrameStats::Percentile(double p) const {
    if (frameMs_.empty()) return 0.0;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time at least p% of the frames are within.
    std::size_t rank = std::size_t(std::max(1.0, std::ceil(p / 100.0 * double(sorted.size()))));
    // With 10 frames, p95 gives ceil(9.5) = 10, so index 9, the slowest. The lower bound of 1 lets
    // p = 0 pick the fastest frame.
    return sorted[std::min(rank, sorted.size()) - 1];
}

double FrameStats::Fps() const {
    double total = 0.0;
    for (double ms : frameMs_) total += ms;
    // Frames over total time, not a mean of per-frame rates: 10 ms and 30 ms give 2000 / 40 = 50
    // fps.
    return total > 0.0 ? 1000.0 * double(frameMs_.size()) / total : 0.0;
}

void FrameStats::Clear() {
    frameMs_.clear();
    worst_.clear();
    stageSum_.fill(0.0);
    passSum_.clear();
}

std::string FrameStats::Summary() const {
    if (frameMs_.empty()) return "no frames";
    double n = double(frameMs_.size());
    char buf[160];
    std::snprintf(buf, sizeof buf, "fps %.1f  frame ms median %.2f p95 %.2f p99 %.2f  (%zu frames) |", Fps(),
                  Percentile(50), Percentile(95), Percentile(99), frameMs_.size());
    std::string out = buf;
    for (std::size_t i = 0; i < stageSum_.size(); ++i) {
        std::snprintf(buf, sizeof buf, " %s %.2f", FrameProfile::StageName(FrameProfile::Stage(i)), stageSum_[i] / n);
        out += buf;
    }
    if (!passSum_.empty()) out += " |";
    for (const auto& [name, sum] : passSum_) {
        // Divided by all frames, so a pass that took 4 ms in one frame of two shows 2.00.
        std::snprintf(buf, sizeof buf, " %s %.2f", name.c_str(), sum / n);
        out += buf;
    }
    return out;
}

}  // namespace mt
