#include <gtest/gtest.h>

#include <chrono>

#include "kit/HeadlessWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

using namespace mt;

namespace {

struct PercentileCase {
    std::vector<double> frames;
    double p50, p95, p99;
};

class FrameStatsPercentiles : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(FrameStatsPercentiles, NearestRankOfTheFrameTimes) {
    const auto& c = GetParam();
    FrameStats stats;
    FrameProfile profile;
    for (double ms : c.frames) stats.Add(ms, profile);
    EXPECT_DOUBLE_EQ(stats.Percentile(50), c.p50);
    EXPECT_DOUBLE_EQ(stats.Percentile(95), c.p95);
    EXPECT_DOUBLE_EQ(stats.Percentile(99), c.p99);
}

std::vector<double> OneToHundredShuffled() {
    std::vector<double> v;
    for (int i = 0; i < 100; ++i) v.push_back(double((i * 37) % 100 + 1));
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameStatsPercentiles,
                         ::testing::Values(PercentileCase{{16.0}, 16.0, 16.0, 16.0},
                                           PercentileCase{OneToHundredShuffled(), 50.0, 95.0, 99.0},
                                           // one hitch in twenty frames shows at p95 but not in the median
                                           PercentileCase{{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                                           10, 10, 10, 10, 10, 90},
                                                          10.0, 10.0, 90.0}));

TEST(FrameStatsTest, SummaryAveragesStagesAndPassesPerFrame) {
    FrameStats stats;
    FrameProfile profile;
    for (int i = 0; i < 4; ++i) {
        profile.BeginFrame();
        profile.AddStage(FrameProfile::Stage::Render, 2.0);
        profile.AddPass("shadow", i < 2 ? 1.0 : 0.0);
        stats.Add(20.0, profile);
    }
    EXPECT_DOUBLE_EQ(stats.Fps(), 50.0);
    std::string s = stats.Summary();
    EXPECT_NE(s.find("fps 50.0"), std::string::npos) << s;
    EXPECT_NE(s.find("render 2.00"), std::string::npos) << s;
    EXPECT_NE(s.find("shadow 0.50"), std::string::npos) << s;
    stats.Clear();
    EXPECT_EQ(stats.Summary(), "no frames");
}

TEST(FrameStatsTest, KeepsTheSlowestFramesSlowestFirstWithWhatHappenedInThem) {
    FrameStats stats;
    FrameProfile profile;
    profile.keepNotes = true;
    // Frame f takes (f * 7) % 15 ms (a shuffle of 0..14); the slow ones did something.
    for (std::uint64_t f = 1; f <= 15; ++f) {
        profile.BeginFrame(f);
        double ms = double((f * 7) % 15);
        if (ms >= 12) {
            profile.Note("sound", "splash");
            profile.Note("sound", "splash");
            profile.Note("shader built");
        }
        stats.Add(ms, profile);
    }
    const auto& worst = stats.worst();
    ASSERT_EQ(worst.size(), FrameStats::kWorstKept);
    for (std::size_t i = 0; i < worst.size(); ++i) {
        EXPECT_DOUBLE_EQ(worst[i].ms, 14.0 - double(i));
        EXPECT_EQ((worst[i].frame * 7) % 15, 14 - i);   // the frame that took that long
        EXPECT_EQ(worst[i].notes, i <= 2 ? "sound splash x2, shader built" : "") << i;
    }
    stats.Clear();
    EXPECT_TRUE(stats.worst().empty());

    // Off, nothing is noted (the game runs without --stats); each frame starts with no notes.
    profile.keepNotes = false;
    profile.BeginFrame(16);
    profile.Note("sound", "splash");
    EXPECT_EQ(profile.NotesText(), "");
    profile.keepNotes = true;
    profile.Note("particles");
    profile.BeginFrame(17);
    EXPECT_EQ(profile.NotesText(), "");
}

// The frame that builds a scene or copies a template is the one that says so, so a hitch in the
// frame log is found with its cause.
TEST(FrameProfileTest, ScenesBuiltAndObjectsMadeAreNotedInTheirOwnFrame) {
    kit::HeadlessWorld world;
    FrameProfile& p = world.engine().profile();
    p.keepNotes = true;
    GameObject* original = nullptr;
    world.Open("Meadow", [&](Scene& s) { original = &s.CreateObject("Acorn"); });
    EXPECT_EQ(p.frame(), world.engine().time().frameCount);
    EXPECT_NE(p.NotesText().find("scene built Meadow"), std::string::npos) << p.NotesText();
    world.Step();
    EXPECT_EQ(p.NotesText(), "");
    Instantiate(*original);
    Instantiate(*original);
    EXPECT_EQ(p.NotesText(), "object made from Acorn x2");
    world.Step();
    EXPECT_EQ(p.NotesText(), "");
    EXPECT_EQ(p.frame(), world.engine().time().frameCount);
}

void Spin(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Costs real time in two phases so the profile can be seen to book each to its stage.
class SlowPhases : public EngineModule {
public:
    static constexpr int kOrder = 500;
    void FixedStep(float) override { Spin(2); }
    void Render() override { Spin(3); }
};

TEST(FrameProfileTest, EngineBooksEachPhaseToItsStage) {
    kit::HeadlessWorld world;
    world.engine().Module<SlowPhases>();
    world.Open("S", [](Scene&) {});
    std::uint64_t steps = world.engine().physicsStepCount();
    world.StepFrame(3.5f * Time::fixedDeltaTime());
    steps = world.engine().physicsStepCount() - steps;
    ASSERT_GE(steps, 3u);
    const FrameProfile& p = world.engine().profile();
    EXPECT_GE(p.stage(FrameProfile::Stage::Render), 3.0);
    EXPECT_GE(p.stage(FrameProfile::Stage::FixedSteps), 2.0 * double(steps));
    world.StepFrame(0.0f);   // no step due: each frame's profile starts from nothing
    EXPECT_LT(p.stage(FrameProfile::Stage::FixedSteps), 2.0);
}

}  // namespace
