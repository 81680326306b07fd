#include <gtest/gtest.h>

#include <chrono>

#include "kit/HeadlessWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameProfile.h"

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
