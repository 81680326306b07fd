/*
 * Checks the game's internet check over real HTTP on this machine: a good answer, a closed port
 * and an error page. Use swaps the scripted web service for a recording one around curl and sets
 * the address, then the menu is opened and StepAnswered runs game time. The recorded start times
 * and the server's own count show how often the game asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../platform/services/LocalHttpServer.h"
#include "CoreWorld.h"
#include "core/BuildSettings.h"
#include "core/GameManager.h"
#include "platform/services/WebRequest.h"

namespace mt {
namespace {

using test::CoreWorld;
using test::LocalHttpServer;
using test::RecordingWeb;

// The check through libcurl against servers on this machine. Game time stands still while a
// request is on the wire: before each frame the test waits for every request made so far to end
// (curl's own time-outs bound the wait), so the check sees each answer on the frame after it
// asked, however slow the machine.
class ConnectivityTest : public ::testing::Test {
protected:
    // Call it after the CoreWorld is built and before OpenMenu: the world's constructor installs
    // its own web service and address, which this replaces.
    void Use(CoreWorld& world, const std::string& url) {
        web = std::make_shared<RecordingWeb>(std::make_shared<CurlWebService>());
        world.engine().SetService<IWebService>(web);
        BuildSettings settings;
        settings.connectivityCheckUrl = url;
        BuildSettings::SetCurrent(settings);
    }
    void WaitForRequests() const {
        for (const auto& request : web->requests)
            while (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void StepAnswered(CoreWorld& world, float gameSeconds) const {
        // Adding 0.5 rounds to the nearest frame; a quotient such as 149.99 would otherwise be cut
        // to 149.
        const int frames = static_cast<int>(gameSeconds / world.frameSeconds() + 0.5f);
        for (int i = 0; i < frames; ++i) {
            WaitForRequests();
            world.Step();
        }
    }
    std::shared_ptr<RecordingWeb> web;
};

TEST_F(ConnectivityTest, ALocalServerAnswersOnceAndNoFurtherRequestIsMade) {
    LocalHttpServer server(200, "<html>the forest is online</html>");
    CoreWorld world;
    Use(world, server.url());
    GameManager& gm = world.OpenMenu();
    StepAnswered(world, 3.0f * world.frameSeconds());
    ASSERT_TRUE(gm.internet) << "the first answer is taken on the frame after it came";
    // Six more seconds are three times the two-second retry gap, so any repeated request would
    // show up in the counts.
    StepAnswered(world, 6.0f);

    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(web->startTimes.size(), 1u);
    EXPECT_EQ(world.log().Count(" ---- CheckInternetConnection() ----- "), 1);
    EXPECT_EQ(world.log().Count("Internet seems to be working!"), 1);
    EXPECT_FALSE(test::HasLineStarting(world.log(), LogLevel::Error, "Internet ERROR!: "));
    EXPECT_EQ(world.ads->internetNotices(), 1);
}

TEST_F(ConnectivityTest, AClosedPortLogsAnErrorAndRetriesNoSoonerThanTwoSeconds) {
    CoreWorld world;
    Use(world, "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/");
    GameManager& gm = world.OpenMenu();
    StepAnswered(world, 5.0f);

    EXPECT_FALSE(gm.internet);
    ASSERT_GE(web->startTimes.size(), 2u);
    // With at least two seconds between starts, five seconds have room for three requests at most,
    // for example at 0, 2 and 4.
    EXPECT_LE(web->startTimes.size(), 3u);
    for (std::size_t i = 1; i < web->startTimes.size(); ++i)
        EXPECT_GE(web->startTimes[i] - web->startTimes[i - 1], 2.0f - 1e-4f) << i;
    std::vector<std::string> errors = world.log().texts(LogLevel::Error);
    // The checks below read the first entry, so an empty list has to stop the test here.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("Internet ERROR!: ", 0), 0u);
    EXPECT_GT(errors[0].size(), std::string("Internet ERROR!: ").size());   // curl's reason follows
    EXPECT_EQ(world.ads->internetNotices(), 0);
}

TEST_F(ConnectivityTest, AnErrorPageIsNotAWorkingConnection) {
    LocalHttpServer server(404, "not here");
    CoreWorld world;
    Use(world, server.url("/gone"));
    GameManager& gm = world.OpenMenu();
    // Three seconds leave room for the first request and one retry two seconds later.
    StepAnswered(world, 3.0f);
    EXPECT_FALSE(gm.internet);
    EXPECT_GE(server.requests(), 2);
    EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Error, "Internet ERROR!: HTTP 404"));
}

}  // namespace
}  // namespace mt
