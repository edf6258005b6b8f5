/*
 * Tests a background download and the update controller against small HTTP servers and a proxy on
 * the loopback address. Download joins one TSrvcThread to Qt: the thread's calls are queued to the
 * main thread, where they record what was reported and in what order. Nothing queued arrives until
 * the test runs events, which is what RunEventsUntil() is for. The controller tests work one level
 * up, steering it through environment variables and watching its signal, its state and its file.
 */
#include "update/srvc_thread.h"
#include "update/update_controller.h"

#include "common/program_texts.h"
#include "feed/raw_http_server.h"
#include "support/temp_dir.h"
#include "support/tinyproxy.h"
#include "update_test_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace quillfox {
namespace {

namespace fs = std::filesystem;
using test::UpdateTestServer;

// Runs the Qt event loop until `done` holds or ten seconds have passed.
bool RunEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    // The condition is asked before any event runs, so one that already holds returns true at once
    // and leaves the queue untouched.
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        // Without WaitForMoreEvents this returns when the queue is empty, so a condition that no
        // event announces, such as a file appearing on disk, is still noticed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One download thread with its calls queued through Qt to the main thread, and what it told.
struct Download {
    QObject context;
    std::thread::id mainThread = std::this_thread::get_id();
    int completions = 0;
    bool completionOnMainThread = false;
    bool result = false;
    bool fileDuringCompletion = false;
    int ends = 0;
    bool endAfterCompletion = false;
    // Declared last and so destroyed first: the context and the counters that its callbacks write
    // to outlive it.
    std::unique_ptr<TSrvcThread> thread;

    Download(const std::string& url, const std::string& fileName, const TProxy& proxy = {}) {
        MainThreadPost post = [this](std::function<void()> call) {
            // Queued even when called from the main thread itself, so a posted call runs later
            // from the event loop and not inside the caller.
            QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
        };
        thread = std::make_unique<TSrvcThread>(
            TSrvcInfo{url, fileName, proxy}, std::move(post),
            [this, fileName](bool succeeded) {
                ++completions;
                completionOnMainThread = std::this_thread::get_id() == mainThread;
                result = succeeded;
                fileDuringCompletion = fs::exists(fileName);
            },
            [this] {
                ++ends;
                // True only if exactly one completion came first; an end notice with none before
                // it leaves this false.
                endAfterCompletion = completions == 1;
            });
    }
    bool RunToEnd() {
        thread->Start();
        // Waits for the end notice, not the completion step, so it suits runs that end without a
        // completion but times out after Stop(), which suppresses the notice.
        return RunEventsUntil([this] { return ends > 0; });
    }
};

class SrvcThreadTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string FileName() const { return (dir.path() / "update.dat").string(); }
};

TEST_F(SrvcThreadTest, FetchesTheFileWithTheRequestSettingsAndReportsOnTheMainThread) {
    UpdateTestServer server;
    Download download(server.Url("/update.ini"), FileName());
    ASSERT_TRUE(download.RunToEnd());

    EXPECT_EQ(download.completions, 1);
    EXPECT_TRUE(download.completionOnMainThread);
    EXPECT_TRUE(download.result);
    EXPECT_TRUE(download.fileDuringCompletion);
    EXPECT_TRUE(download.endAfterCompletion);
    EXPECT_TRUE(download.thread->Succeeded());
    EXPECT_EQ(FileText(FileName()), test::kUpdateFileText);
    struct stat status {};
    ASSERT_EQ(::stat(FileName().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    EXPECT_EQ(server.userAgent(), FeedUserAgent());
    EXPECT_EQ(server.from(), ProgramShortName());
    EXPECT_EQ(server.version(), "HTTP/1.0");
}

TEST_F(SrvcThreadTest, SucceedsOnlyWithStatus200AndABodyAndLeavesNoFileOtherwise) {
    UpdateTestServer server;
    struct Case {
        std::string url;
        bool succeeded;
    };
    // The closed port gives a refused connection. The last row names a file that Linux systems
    // usually have, so its failure points to the scheme, not to a missing file.
    const Case cases[] = {
        {server.Url("/moved"), true},
        {server.Url("/missing"), false},
        {server.Url("/empty"), false},
        {server.Url("/loop"), false},
        // The limit of every download of the program: ten redirections and no more.
        {server.Url("/hops/10"), true},
        {server.Url("/hops/11"), false},
        {server.Url("/big"), false},
        {"http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/update.ini", false},
        {"file:///etc/hostname", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Download download(c.url, FileName());
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_EQ(download.completions, 1);
        EXPECT_EQ(download.result, c.succeeded);
        EXPECT_EQ(fs::exists(FileName()), c.succeeded);
        // A file left by a good round would spoil the next: after /moved, the check for /missing
        // would find update.dat still there. Removing a file that does not exist is no error.
        fs::remove(FileName());
    }
}

TEST_F(SrvcThreadTest, StopAbortsASlowBodyDeletesThePartialFileAndStillRunsTheCompletionStep) {
    UpdateTestServer server;
    Download download(server.Url("/slow"), FileName());
    download.thread->Start();
    // Both conditions matter: the transfer is under way and its partial file is on disk, so the
    // later absence of the file proves a deletion.
    ASSERT_TRUE(RunEventsUntil([&] { return server.slowStarted() && fs::exists(FileName()); }));

    QElapsedTimer stopTime;
    stopTime.start();
    download.thread->Stop(); // returns although the server never finishes the body
    RecordProperty("StopMicroseconds", static_cast<int>(stopTime.nsecsElapsed() / 1000));
    // No events are run between Stop() and here, so the completion step must have finished before
    // Stop() returned rather than wait in the queue.
    EXPECT_EQ(download.completions, 1);
    EXPECT_FALSE(download.result);
    EXPECT_FALSE(fs::exists(FileName()));
    QCoreApplication::processEvents();
    EXPECT_EQ(download.ends, 0); // a stopped thread does not report its end
}

// The stall limit means "no byte for that long": a body that trickles in, one byte at a time,
// arrives whole; one that falls silent fails the download and leaves no file. The pauses are far
// shorter than the limit, so that a busy machine's late wake-ups do not look like a stall.
TEST_F(SrvcThreadTest, TheStallLimitCutsOnlyASilentConnection) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::vector<test::RawHttpServer::Step> steps;
        bool succeeded;
    };
    // Content-Length 4 matches the four single-byte steps that make up the body. The silent row
    // sends one byte of four and then pauses 30 s, beyond both the 3 s limit set below and the ten
    // seconds of RunEventsUntil(), so it takes the stall limit to end it in time.
    const std::vector<Case> cases = {
        {"slow but live",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n", 400ms},
          {"[", 400ms},
          {"S", 400ms},
          {"]", 400ms},
          {"\n", 0ms}},
         true},
        {"silent", {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n[", 30s}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RawHttpServer raw(c.steps);
        Download download(raw.Url(), FileName());
        download.thread->SetStallTimeout(3s);
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_EQ(download.result, c.succeeded);
        EXPECT_EQ(fs::exists(FileName()), c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(FileText(FileName()), "[S]\n");
        }
        fs::remove(FileName());
    }
}

// Unlike Stop(), Terminate() before the start still lets the end notice through: RunToEnd()
// succeeds although no request was sent and no completion step ran.
TEST_F(SrvcThreadTest, ThreadTerminatedBeforeItStartsDoesNothing) {
    UpdateTestServer server;
    Download download(server.Url("/update.ini"), FileName());
    download.thread->Terminate();
    ASSERT_TRUE(download.RunToEnd());
    EXPECT_EQ(server.hits(), 0);
    EXPECT_EQ(download.completions, 0);
    EXPECT_FALSE(fs::exists(FileName()));
}

TEST_F(SrvcThreadTest, NeverWritesThroughAPlantedFileOrLink) {
    UpdateTestServer server;
    const fs::path victim = dir.path() / "victim.txt";
    std::ofstream(victim) << "keep me";
    for (bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "link" : "file");
        if (asLink)
            fs::create_symlink(victim, FileName());
        else
            std::ofstream(FileName()) << "planted";
        Download download(server.Url("/update.ini"), FileName());
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_FALSE(download.result);
        EXPECT_EQ(FileText(victim), "keep me");
        // symlink_status looks at the link itself; fs::exists on the plain path would follow it
        // and report on the victim.
        EXPECT_TRUE(fs::exists(fs::symlink_status(FileName()))); // not ours: left alone
        if (!asLink) {
            EXPECT_EQ(FileText(FileName()), "planted");
        }
        // Clears the name for the next round, where create_symlink would throw if it were taken;
        // for a link this removes the link and not its target.
        fs::remove(FileName());
    }
}

TEST_F(SrvcThreadTest, GoesThroughTheProxyCopyAndOnlyThroughIt) {
    UpdateTestServer server;
    test::Tinyproxy proxy;
    TProxy viaProxy;
    viaProxy.Enabled = true;
    viaProxy.Address = "127.0.0.1";
    viaProxy.Port = std::to_string(proxy.port());
    Download download(server.Url("/update.ini"), FileName(), viaProxy);
    ASSERT_TRUE(download.RunToEnd());
    EXPECT_TRUE(download.result);
    EXPECT_NE(proxy.Log().find("/update.ini"), std::string::npos);
    fs::remove(FileName());

    // With the proxy switched off, a proxy named by the environment is not used either.
    const std::string dead = "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
    ::setenv("http_proxy", dead.c_str(), 1);
    ::setenv("HTTP_PROXY", dead.c_str(), 1);
    // Enabled stays at its default while the address points at a closed port, so a thread that
    // used these settings anyway would fail.
    TProxy direct;
    direct.Address = "127.0.0.1";
    direct.Port = std::to_string(test::ClosedLoopbackPort());
    Download directDownload(server.Url("/update.ini"), FileName(), direct);
    // Kept in a variable because a failed ASSERT_TRUE returns from the test at once, which would
    // leave the dead proxy in the environment for later tests.
    const bool ended = directDownload.RunToEnd();
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(directDownload.result);
}

TEST_F(SrvcThreadTest, SendsProxyCredentialsOnlyWhenAuthenticateIsSet) {
    UpdateTestServer server;
    test::Tinyproxy proxy("reader", "s3cret");
    for (bool authenticate : {true, false}) {
        SCOPED_TRACE(authenticate ? "authenticate" : "no credentials");
        TProxy viaProxy;
        viaProxy.Enabled = true;
        viaProxy.Address = "127.0.0.1";
        viaProxy.Port = std::to_string(proxy.port());
        // The name and password are filled in for both rounds, so this flag alone decides the
        // outcome.
        viaProxy.Authenticate = authenticate;
        viaProxy.Username = "reader";
        viaProxy.Password = "s3cret";
        Download download(server.Url("/update.ini"), FileName(), viaProxy);
        ASSERT_TRUE(download.RunToEnd());
        EXPECT_EQ(download.result, authenticate); // without credentials the proxy answers 407
        EXPECT_EQ(fs::exists(FileName()), authenticate);
        fs::remove(FileName());
    }
}

// The controller as the main window uses it; the update address and the temporary folder come
// from the environment.
class UpdateControllerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    UpdateTestServer server;
    // Points temporary files at the test's own folder before the test body makes its controller.
    void SetUp() override { ::setenv("TMPDIR", dir.str().c_str(), 1); }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        ::unsetenv("QUILLFOX_UPDATE_URL");
    }
    void UseRoute(const std::string& path) { ::setenv("QUILLFOX_UPDATE_URL", server.Url(path).c_str(), 1); }
};

TEST_F(UpdateControllerTest, DownloadedInformationIsAnnouncedThenReadAndDeleted) {
    UseRoute("/update.ini");
    UpdateController controller;
    int ready = 0;
    QObject::connect(&controller, &UpdateController::UpdateInfoReady, [&] { ++ready; });
    controller.StartUpdateCheck(TProxy{});
    EXPECT_TRUE(controller.UpdateChecking());
    // rfind with position 0 can match at the start alone, so this is a prefix test: the file lies
    // under TMPDIR.
    EXPECT_EQ(controller.UpdateFileName().rfind(dir.str() + "/", 0), 0u);
    ASSERT_TRUE(RunEventsUntil([&] { return !controller.UpdateChecking(); }));
    // The announcement must have been made by the time checking is over, and the file stays until
    // ReadUpdateInfo() takes it.
    EXPECT_EQ(ready, 1);
    ASSERT_TRUE(fs::exists(controller.UpdateFileName()));

    TPopups popups;
    popups.HomeUrl = DefaultHomeUrl();
    const TUpdateInfoResult result = controller.ReadUpdateInfo(popups);
    EXPECT_FALSE(fs::exists(controller.UpdateFileName()));
    EXPECT_EQ(result.Popups.UpdateUrl, "https://quillfox.example/get");
    EXPECT_EQ(result.Popups.DateShown, UpdateController::TodayText());
    ASSERT_EQ(result.Actions.size(), 1u);
    EXPECT_EQ(result.Actions[0].Kind, UpdateActionKind::uaAskUpdate);
}

TEST_F(UpdateControllerTest, ListenerMayStopTheCheckWhenTheInformationIsAnnounced) {
    UseRoute("/update.ini");
    UpdateController controller;
    int ready = 0;
    QObject::connect(&controller, &UpdateController::UpdateInfoReady, [&] {
        ++ready;
        controller.StopUpdateCheck(); // as a close request arriving at that moment would
    });
    controller.StartUpdateCheck(TProxy{});
    // Waits for the signal and not for the end of the check, since the handler itself stops the
    // check while the controller is still announcing.
    ASSERT_TRUE(RunEventsUntil([&] { return ready > 0; }));
    EXPECT_FALSE(controller.UpdateChecking());
    EXPECT_FALSE(fs::exists(controller.UpdateFileName()));
}

TEST_F(UpdateControllerTest, FailedDownloadAnnouncesNothingAndLeavesNoFile) {
    UseRoute("/missing");
    UpdateController controller;
    int ready = 0;
    QObject::connect(&controller, &UpdateController::UpdateInfoReady, [&] { ++ready; });
    controller.StartUpdateCheck(TProxy{});
    // No signal comes on failure, so the end of checking is the sign to wait for.
    ASSERT_TRUE(RunEventsUntil([&] { return !controller.UpdateChecking(); }));
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(fs::exists(controller.UpdateFileName()));
}

TEST_F(UpdateControllerTest, StopWhileDownloadingEndsTheCheckAndDeletesTheFile) {
    UseRoute("/slow");
    UpdateController controller;
    int ready = 0;
    QObject::connect(&controller, &UpdateController::UpdateInfoReady, [&] { ++ready; });
    controller.StartUpdateCheck(TProxy{});
    // The stop has to meet a file that exists, or its absence afterwards would prove nothing.
    ASSERT_TRUE(RunEventsUntil([&] { return fs::exists(controller.UpdateFileName()); }));
    controller.StopUpdateCheck();
    EXPECT_FALSE(controller.UpdateChecking());
    EXPECT_FALSE(fs::exists(controller.UpdateFileName()));
    // Runs calls queued before the stop; none may announce a result or set the check going again.
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(controller.UpdateChecking());
}

TEST_F(UpdateControllerTest, ControllerDestroyedMidDownloadStopsItsThread) {
    UseRoute("/slow");
    std::string fileName;
    {
        UpdateController controller;
        controller.StartUpdateCheck(TProxy{});
        fileName = controller.UpdateFileName();
        ASSERT_TRUE(RunEventsUntil([&] { return server.slowStarted(); }));
    }
    QCoreApplication::processEvents(); // calls queued to the gone controller are dropped
    EXPECT_FALSE(fs::exists(fileName));
}

} // namespace
} // namespace quillfox
