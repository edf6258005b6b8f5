// A stop that arrives just as the download ends, many times over. Runs without Qt (the main
// thread's event loop is a plain queue), so that it can also be built under ThreadSanitizer.

#include "update/srvc_thread.h"

#include "support/temp_dir.h"
#include "update_test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// How long one whole download takes here, end notice included: the median of a few.
std::chrono::nanoseconds TypicalDownloadTime(const test::UpdateTestServer& server, const fs::path& dir,
                                             test::MainQueue& mainQueue) {
    std::vector<std::chrono::nanoseconds> times;
    for (int i = 0; i < 5; ++i) {
        const std::string fileName = (dir / "calibration.dat").string();
        bool ended = false;
        TSrvcThread thread(
            TSrvcInfo{server.Url("/update.ini"), fileName, TProxy{}}, mainQueue.Poster(), [](bool) {},
            [&] { ended = true; });
        const auto start = std::chrono::steady_clock::now();
        thread.Start(/*lowerPriority=*/false);
        while (!ended)
            mainQueue.RunPending();
        times.push_back(std::chrono::steady_clock::now() - start);
        fs::remove(fileName);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

TEST(SrvcThreadRace, StopJustAsTheDownloadEndsNeverLosesTrackOfTheThreadOrItsFile) {
    test::UpdateTestServer server;
    test::TempDir dir;
    test::MainQueue mainQueue;
    constexpr int kRounds = 300;
    constexpr int kSteps = 40;
    // The stop lands anywhere from at once to twice the usual length of a download.
    const auto typical = TypicalDownloadTime(server, dir.path(), mainQueue);
    int naturalEnds = 0;
    int stoppedRounds = 0;

    for (int round = 0; round < kRounds; ++round) {
        const std::string fileName = (dir.path() / ("u" + std::to_string(round) + ".dat")).string();
        // As the controller holds it: the end notice frees the thread, a stop frees it too.
        std::unique_ptr<TSrvcThread> owner;
        int completions = 0;
        bool result = false;
        int ends = 0;
        owner = std::make_unique<TSrvcThread>(
            TSrvcInfo{server.Url("/update.ini"), fileName, TProxy{}}, mainQueue.Poster(),
            [&](bool succeeded) {
                ++completions;
                result = succeeded;
            },
            [&] {
                ++ends;
                owner.reset();
            });
        owner->Start(/*lowerPriority=*/false);

        // Let the main thread serve posted calls for a varying while, so that the stop lands
        // before, during and after the end of the transfer.
        const auto until = std::chrono::steady_clock::now() + typical * 2 * (round % kSteps) / kSteps;
        while (std::chrono::steady_clock::now() < until)
            mainQueue.RunPending();

        if (owner) {
            ++stoppedRounds;
            owner->Stop();
            owner.reset();
        } else {
            ++naturalEnds;
        }
        const int endsAtStop = ends;
        mainQueue.RunPending(); // calls still queued for the gone thread do nothing

        EXPECT_EQ(ends, endsAtStop);
        EXPECT_LE(ends, 1);
        // A thread stopped before it began does nothing at all; any other runs its step once.
        EXPECT_LE(completions, 1) << "round " << round;
        EXPECT_EQ(fs::exists(fileName), completions == 1 && result) << "round " << round;
        fs::remove(fileName);
    }
    // Both orders happened; the figures show how the rounds split.
    RecordProperty("NaturalEnds", naturalEnds);
    RecordProperty("StoppedRounds", stoppedRounds);
    EXPECT_GT(stoppedRounds, 0);
    EXPECT_GT(naturalEnds, 0);
}

} // namespace
} // namespace quillfox
