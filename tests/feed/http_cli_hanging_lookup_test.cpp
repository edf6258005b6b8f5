// Ending a feed request never waits for the network: run with hanging_resolver preloaded, so
// that the name lookup of one host never ends on its own.

#include "feed/http_cli.h"
#include "hanging_resolver.h"
#include "raw_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace quillfox {
namespace {

using namespace std::chrono_literals;

// The bound for ending a request; a lookup that was waited for would take seconds.
constexpr qint64 kPromptMilliseconds = 500;

void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

class HttpCliHangingLookup : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resolver_.Loaded()) << "run with the hanging resolver preloaded (LD_PRELOAD)";
        resolver_.Hold();
    }
    void TearDown() override {
        if (!resolver_.Loaded())
            return;
        // The abandoned lookups end by themselves once the name server answers.
        resolver_.Release();
        EXPECT_TRUE(test::WaitFor([this] { return resolver_.Hanging() == 0; }, ProcessEvents));
    }
    // Starts a request on `client` and waits until its name lookup hangs.
    void StartHangingRequest(HttpCli& client, int hangingBefore) {
        ASSERT_TRUE(client.Get(std::string("http://") + test::kHangingHost + "/news"));
        ASSERT_TRUE(test::WaitFor([&] { return resolver_.Hanging() > hangingBefore; }, ProcessEvents));
    }

    test::HangingResolver resolver_;
};

TEST_F(HttpCliHangingLookup, AbortEndsTheRequestAtOnceAndTheClientStaysUsable) {
    HttpCli client;
    int done = 0;
    QObject::connect(&client, &HttpCli::RequestDone, [&] { ++done; });
    StartHangingRequest(client, 0);

    QElapsedTimer abortTime;
    abortTime.start();
    client.Abort();
    RecordProperty("AbortMicroseconds", static_cast<int>(abortTime.nsecsElapsed() / 1000));
    EXPECT_LT(abortTime.elapsed(), kPromptMilliseconds);
    EXPECT_FALSE(client.Busy());

    // The next request runs while the abandoned lookup still hangs, and no event of the aborted
    // one ever arrives.
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\n<rss/>", 0ms}});
    int status = 0;
    QObject::connect(&client, &HttpCli::RequestDone, [&](int, int statusCode) { status = statusCode; });
    ASSERT_TRUE(client.Get(raw.Url()));
    ASSERT_TRUE(test::WaitFor([&] { return done > 0; }, ProcessEvents));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(client.Body(), "<rss/>");
    EXPECT_EQ(resolver_.Hanging(), 1);
    resolver_.Release();
    ASSERT_TRUE(test::WaitFor([this] { return resolver_.Hanging() == 0; }, ProcessEvents));
    const auto settle = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < settle)
        ProcessEvents();
    EXPECT_EQ(done, 1);
}

TEST_F(HttpCliHangingLookup, DestroyingTheClientDuringTheLookupReturnsAtOnce) {
    auto client = std::make_unique<HttpCli>();
    StartHangingRequest(*client, 0);
    QElapsedTimer destroyTime;
    destroyTime.start();
    client.reset();
    RecordProperty("DestroyMicroseconds", static_cast<int>(destroyTime.nsecsElapsed() / 1000));
    EXPECT_LT(destroyTime.elapsed(), kPromptMilliseconds);
}

} // namespace
} // namespace quillfox
