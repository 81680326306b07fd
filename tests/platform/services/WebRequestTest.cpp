/*
 * Runs CurlWebService against a small local HTTP server and checks how a request ends: with a
 * page, an HTTP error, a closed port, a refused address, a timeout or the end of its service. Get
 * returns a shared request at once, and the tests that need the network poll it through WaitDone
 * before reading the result. A failed request is recognised by its non-empty error text, a good
 * one by an empty one.
 */
#include "platform/services/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LocalHttpServer.h"

namespace mt {
namespace {

using test::LocalHttpServer;

// Polls the way the game does, from its own thread, with a generous cap.
bool WaitDone(const WebRequest& r, std::chrono::milliseconds cap = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + cap;
    while (!r.isDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Asks once more, so a request that finishes just as the cap runs out still counts as done.
    return r.isDone();
}

TEST(WebRequestTest, PageArrivesWithItsBytes) {
    LocalHttpServer server(200, "hello from the forest");
    CurlWebService web;
    auto r = web.Get(server.url());
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->bytesReceived(), 21u);
    EXPECT_EQ(r->text(), "hello from the forest");
    EXPECT_EQ(server.requests(), 1);
}

TEST(WebRequestTest, ServerErrorIsAnErrorNotAPage) {
    LocalHttpServer server(404, "no such page");
    CurlWebService web;
    auto r = web.Get(server.url("/missing"));
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_NE(r->error().find("HTTP 404"), std::string::npos) << r->error();
    // The 404 came with a body of 12 bytes, but none of them may count as received.
    EXPECT_EQ(r->bytesReceived(), 0u);
}

TEST(WebRequestTest, ClosedPortFailsWithAnErrorText) {
    CurlWebService web;
    auto r = web.Get("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/");
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_FALSE(r->error().empty());
    EXPECT_EQ(r->bytesReceived(), 0u);
}

TEST(WebRequestTest, OnlyWebAddressesAreFetched) {
    CurlWebService web;
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x"}) {
        auto r = web.Get(url);
        EXPECT_TRUE(r->isDone()) << url;   // at once: nothing was started
        EXPECT_FALSE(r->error().empty()) << url;
        EXPECT_EQ(r->bytesReceived(), 0u) << url;
    }
}

TEST(WebRequestTest, TimeoutEndsARequestTheServerNeverAnswers) {
    LocalHttpServer server(200, "", LocalHttpServer::Mode::Hang);
    WebRequestOptions options;
    // Far below the 10 s cap of WaitDone, so the wait ends through this option and not through the
    // cap.
    options.totalTimeoutMs = 300;
    CurlWebService web(options);
    auto r = web.Get(server.url());
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_FALSE(r->error().empty());
}

TEST(WebRequestTest, DestroyingTheServiceCancelsRunningRequests) {
    LocalHttpServer server(200, "", LocalHttpServer::Mode::Hang);
    std::shared_ptr<WebRequest> r;
    auto start = std::chrono::steady_clock::now();
    {
        CurlWebService web;   // default timeout: 10 s
        r = web.Get(server.url());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The request the game still holds is finished and safe to read.
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->error().empty());
    // Well under the 10 s default timeout: a destructor that merely waited for the request to time
    // out would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace mt
