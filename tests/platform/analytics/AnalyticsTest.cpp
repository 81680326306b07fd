/*
 * Checks how analytics events become JSON lines and where those lines end up. ToJson is first
 * called on its own, then the same text is read back from the file that the default service
 * appends to. The other cases replace the sink through SetService<IAnalytics>, after which
 * AnalyticsService() passes events to the new object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include "kit/CaptureAnalytics.h"
#include "kit/HeadlessWorld.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"

namespace mt {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Analytics, JsonLineCarriesNameAndTypedFieldsWithEscapes) {
    EXPECT_EQ(JsonLinesAnalytics::ToJson("levelStart", {{"levelNum", 7}}),
              R"({"event":"levelStart","fields":{"levelNum":7}})");
    // The raw string expects a backslash and an n, not a real line break, which would split the
    // event over two lines.
    EXPECT_EQ(JsonLinesAnalytics::ToJson("shared", {{"app", std::string("a\"b\\c\n")}, {"t", 0.5f}}),
              R"({"event":"shared","fields":{"app":"a\"b\\c\n","t":0.5}})");
    // JSON has no NaN, so null keeps the line parseable.
    EXPECT_EQ(JsonLinesAnalytics::ToJson("x", {{"bad", std::numeric_limits<float>::quiet_NaN()}}),
              R"({"event":"x","fields":{"bad":null}})");
    EXPECT_EQ(JsonLinesAnalytics::ToJson("e", {}), R"({"event":"e","fields":{}})");
}

TEST(Analytics, DefaultServiceAppendsOneLinePerEventInTheDataDirectory) {
    kit::HeadlessWorld world;
    const std::string path = Files::PersistentDataPath() + "/analytics.jsonl";
    // Events are appended, so lines left by an earlier run would spoil the count.
    std::filesystem::remove(path);
    AnalyticsService().CustomEvent("levelStart", {{"levelNum", 3}});
    AnalyticsService().CustomEvent("photo", {});
    // The service is still alive here, so each event must have reached the file by the time
    // CustomEvent returned.
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"levelStart","fields":{"levelNum":3}})");
    EXPECT_EQ(lines[1], R"({"event":"photo","fields":{}})");
    EXPECT_NE(dynamic_cast<JsonLinesAnalytics*>(&AnalyticsService()), nullptr);
}

TEST(Analytics, UnwritableFileWarnsOnceAndKeepsGoing) {
    kit::HeadlessWorld world;
    auto sink = std::make_shared<JsonLinesAnalytics>("/nonexistent-dir/analytics.jsonl");
    world.engine().SetService<IAnalytics>(sink);
    AnalyticsService().CustomEvent("a", {});
    AnalyticsService().CustomEvent("b", {});
    EXPECT_EQ(world.log().Count("Analytics: cannot write /nonexistent-dir/analytics.jsonl"), 1);
}

TEST(Analytics, ServiceSetByATestIsTheOneUsed) {
    kit::HeadlessWorld world;
    auto capture = std::make_shared<CaptureAnalytics>();
    world.engine().SetService<IAnalytics>(capture);
    AnalyticsService().CustomEvent("levelFinished", {{"levelNum", 2}, {"starsCount", 3}});
    // Last gives null for an event that was not recorded, so this must stop the test before the
    // pointer is used.
    ASSERT_EQ(capture->Count("levelFinished"), 1);
    // std::get throws on another type, so this also checks that the value stayed an int.
    EXPECT_EQ(std::get<int>(capture->Last("levelFinished")->fields.at("starsCount")), 3);
    EXPECT_EQ(capture->Last("photo"), nullptr);
}

}  // namespace
}  // namespace mt
