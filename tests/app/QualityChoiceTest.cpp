/*
 * Checks how the starting graphics level is picked from the command line, a stored setting and a
 * timed warm-up. Two parameter tables drive the option parser and QualityWarmup, which is fed its
 * frame times by hand. The other tests mostly call ChooseStartQuality with options and a settings
 * store, then read the level and warmUp flag it returns. A level given as an option beats the
 * stored one, and a valid stored one makes measuring unnecessary; with neither, a plain windowed
 * run starts at High and measures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "app/AppOptions.h"
#include "app/QualityChoice.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/services/SettingsStore.h"

namespace mt {
namespace {

struct QualityArg {
    std::vector<std::string> args;
    std::optional<GraphicsQuality> quality;   // nullopt with ok: no --quality given
    bool ok;
};
// GoogleTest finds this overload by argument-dependent lookup; without it a failing row would be
// shown as raw bytes. The brackets keep an empty argument visible: "--quality" followed by ""
// prints as [--quality][], a row without arguments as none.
void PrintTo(const QualityArg& c, std::ostream* os) {
    if (c.args.empty()) *os << "none";
    for (const auto& a : c.args) *os << '[' << a << ']';
}

class QualityOptionTest : public ::testing::TestWithParam<QualityArg> {};

TEST_P(QualityOptionTest, ParsesTheLevelOrRefusesWithAClearError) {
    std::string error;
    auto o = ParseAppOptions(GetParam().args, error);
    ASSERT_EQ(o.has_value(), GetParam().ok) << error;
    if (o) {
        EXPECT_EQ(o->quality, GetParam().quality);
    } else {
        EXPECT_NE(error.find("--quality"), std::string::npos) << error;
    }
}

// Level names match in lower case only, so "High" is refused like the unknown "ultra". An empty
// value and a --quality with nothing after it are refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, QualityOptionTest,
    ::testing::Values(QualityArg{{}, std::nullopt, true}, QualityArg{{"--quality", "low"}, GraphicsQuality::Low, true},
                      QualityArg{{"--quality", "medium"}, GraphicsQuality::Medium, true},
                      QualityArg{{"--headless", "--quality", "high"}, GraphicsQuality::High, true},
                      QualityArg{{"--quality", "ultra"}, std::nullopt, false},
                      QualityArg{{"--quality", "High"}, std::nullopt, false},
                      QualityArg{{"--quality", ""}, std::nullopt, false},
                      QualityArg{{"--quality"}, std::nullopt, false}));

TEST(QualityChoiceTest, UsageNamesTheOption) { EXPECT_NE(std::string(AppUsage()).find("--quality LEVEL"), std::string::npos); }

struct WarmupCase {
    double frameMs;
    GraphicsQuality measured, chosen;
};
void PrintTo(const WarmupCase& c, std::ostream* os) { *os << c.frameMs << "ms at " << QualityName(c.measured); }

class QualityWarmupTest : public ::testing::TestWithParam<WarmupCase> {};

// Fed times, no clock: the skipped first frames are a slow shader build that must not count.
TEST_P(QualityWarmupTest, StepsDownOnlyWhenFarBelowSixtyFps) {
    const WarmupCase& c = GetParam();
    QualityWarmup warmup(c.measured);
    for (int i = 0; i < QualityWarmup::kSkipFrames; ++i) ASSERT_FALSE(warmup.Frame(500.0));
    std::optional<GraphicsQuality> chosen;
    for (int i = 0; i < QualityWarmup::kTimedFrames; ++i) {
        // Runs before each call and so checks the previous call's result; the last one is left for
        // the check after the loop.
        ASSERT_FALSE(chosen) << "chose before the last timed frame";
        // One hitch among the timed frames: the median ignores it.
        chosen = warmup.Frame(i == 3 ? 400.0 : c.frameMs);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, c.chosen);
    EXPECT_FALSE(warmup.Frame(c.frameMs)) << "chooses once";
}

// From High the step down begins somewhere between 24.0 ms (about 42 fps) and 30.0 ms (about 33
// fps), and 60.0 ms (about 17 fps) drops two levels at once. Low has no level below it, so 30.0 ms
// leaves it in place.
INSTANTIATE_TEST_SUITE_P(Table, QualityWarmupTest,
                         ::testing::Values(WarmupCase{16.7, GraphicsQuality::High, GraphicsQuality::High},
                                           WarmupCase{24.0, GraphicsQuality::High, GraphicsQuality::High},
                                           WarmupCase{30.0, GraphicsQuality::High, GraphicsQuality::Medium},
                                           WarmupCase{60.0, GraphicsQuality::High, GraphicsQuality::Low},
                                           WarmupCase{60.0, GraphicsQuality::Medium, GraphicsQuality::Low},
                                           WarmupCase{30.0, GraphicsQuality::Low, GraphicsQuality::Low}));

TEST(QualityChoiceTest, OverrideWinsAndHeadlessOrScriptedRunsNeverMeasure) {
    MemorySettingsStore store;
    AppOptions windowed;
    EXPECT_TRUE(ChooseStartQuality(windowed, store).warmUp);
    EXPECT_EQ(ChooseStartQuality(windowed, store).level, GraphicsQuality::High);
    // The unary plus turns each captureless lambda into a plain function pointer, which gives the
    // braced list one element type to deduce.
    for (auto set : {+[](AppOptions& o) { o.headless = true; }, +[](AppOptions& o) { o.replay = "r"; },
                     +[](AppOptions& o) { o.inputScript = "s"; }, +[](AppOptions& o) { o.screenshot = "x.png"; }}) {
        AppOptions o;
        set(o);
        StartQuality s = ChooseStartQuality(o, store);
        EXPECT_FALSE(s.warmUp);
        EXPECT_EQ(s.level, GraphicsQuality::High);
    }
    // Stored only after the loop, whose High relies on an empty store. Medium, Low and that
    // default all differ, so the level returned tells which source won.
    StoreQuality(store, GraphicsQuality::Medium);
    AppOptions forced;
    forced.quality = GraphicsQuality::Low;
    StartQuality s = ChooseStartQuality(forced, store);
    EXPECT_EQ(s.level, GraphicsQuality::Low);
    EXPECT_FALSE(s.warmUp);
    EXPECT_EQ(store.GetString(kGraphicsQualityKey), "medium") << "an override is not stored";
}

TEST(QualityChoiceTest, DamagedStoredLevelIsMeasuredAgain) {
    MemorySettingsStore store;
    store.SetString(kGraphicsQualityKey, "ultra");
    StartQuality s = ChooseStartQuality(AppOptions{}, store);
    EXPECT_EQ(s.level, GraphicsQuality::High);
    EXPECT_TRUE(s.warmUp);
    // An integer under the key, where StoreQuality leaves text such as "medium", counts as no
    // choice either.
    store.SetInt(kGraphicsQualityKey, 1);
    EXPECT_TRUE(ChooseStartQuality(AppOptions{}, store).warmUp);
}

TEST(QualityChoiceTest, StoredChoiceIsUsedOnTheNextStart) {
    const std::string dir = std::string(MT_TEST_DATA_DIR) + "/quality";
    // A level stored by an earlier run would make the first ASSERT below fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/settings.db";
    {
        // The block destroys the first store before the same path is opened again, so Low has to
        // come from what was left there.
        auto first = OpenSettingsStore(path);
        ASSERT_TRUE(ChooseStartQuality(AppOptions{}, *first).warmUp);
        StoreQuality(*first, GraphicsQuality::Low);
    }
    auto next = OpenSettingsStore(path);
    StartQuality s = ChooseStartQuality(AppOptions{}, *next);
    EXPECT_EQ(s.level, GraphicsQuality::Low);
    EXPECT_FALSE(s.warmUp);
}

}  // namespace
}  // namespace mt
