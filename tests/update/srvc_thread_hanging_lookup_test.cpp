// Stopping the update download never waits for the network: run with the hanging resolver of
// the feed tests preloaded, so that the name lookup of one host never ends on its own.

#include "update/srvc_thread.h"

#include "feed/hanging_resolver.h"
#include "support/temp_dir.h"
#include "update_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// The bound for a stop; a lookup that was waited for would take seconds.
constexpr auto kPromptStop = std::chrono::milliseconds(500);

TEST(SrvcThreadHangingLookup, StopReturnsAtOnceAndLaterDownloadsStillWork) {
    const test::HangingResolver resolver;
    ASSERT_TRUE(resolver.Loaded()) << "run with the hanging resolver preloaded (LD_PRELOAD)";
    resolver.Hold();
    test::TempDir dir;
    test::MainQueue mainQueue;
    const std::string fileName = (dir.path() / "update.dat").string();

    int completions = 0;
    bool result = true;
    int ends = 0;
    auto thread = std::make_unique<TSrvcThread>(
        TSrvcInfo{std::string("http://") + test::kHangingHost + "/update.ini", fileName, TProxy{}},
        mainQueue.Poster(),
        [&](bool succeeded) {
            ++completions;
            result = succeeded;
        },
        [&] { ++ends; });
    thread->Start(/*lowerPriority=*/false);
    ASSERT_TRUE(test::WaitFor([&] { return resolver.Hanging() > 0; }, [&] { mainQueue.RunPending(); }));

    const auto stopStart = std::chrono::steady_clock::now();
    thread->Stop();
    thread.reset();
    const auto stopTime = std::chrono::steady_clock::now() - stopStart;
    RecordProperty("StopMicroseconds",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(stopTime).count()));
    EXPECT_LT(stopTime, kPromptStop);
    mainQueue.RunPending();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(fs::exists(fileName));

    // The abandoned lookup ends by itself once the name server answers; the next download of the
    // process is not disturbed by it.
    resolver.Release();
    ASSERT_TRUE(test::WaitFor([&] { return resolver.Hanging() == 0; }, [] {}));
    test::UpdateTestServer server;
    bool ended = false;
    TSrvcThread next(
        TSrvcInfo{server.Url("/update.ini"), fileName, TProxy{}}, mainQueue.Poster(),
        [&](bool succeeded) { result = succeeded; }, [&] { ended = true; });
    next.Start(/*lowerPriority=*/false);
    ASSERT_TRUE(test::WaitFor([&] { return ended; }, [&] { mainQueue.RunPending(); }));
    EXPECT_TRUE(result);
    EXPECT_TRUE(fs::exists(fileName));
}

} // namespace
} // namespace quillfox
