// `quillfox-feed fetch` as a user runs it: the real tool in its own process, against the local
// news service on loopback, a real proxy and a settings file in a temporary home.

#include "feed/http_results.h"
#include "feed/proxy.h"
#include "rss/rss_reader.h"
#include "settings/settings_file.h"
#include "support/http_test_server.h"
#include "support/run_program.h"
#include "support/tinyproxy.h"
#include "support/xdg_home.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/prctl.h>

namespace quillfox {
namespace {

using test::RunProgram;
using ToolRun = test::ProgramRun;

// The child process inherits the environment, so a test sets its variables before this call;
// changes made afterwards do not reach the tool. The exit code, standard output and standard error
// come back together in the result.
ToolRun Fetch(const QStringList& arguments) {
    return RunProgram(QStringLiteral(QUILLFOX_FEED_TOOL), QStringList{QStringLiteral("fetch")} + arguments);
}

// Builds the expected standard output from a reading made in this process. The last caption gets a
// newline too, and a reading without rows gives an empty string.
std::string CaptionLines(const FeedReading& reading) {
    std::string lines;
    for (const THeadlineRow& row : reading.list.rows)
        lines += row.Caption + "\n";
    return lines;
}

// The service and its port are static and live for the whole suite, while the environment is set
// up anew around each test. A test can therefore point the base address elsewhere without
// affecting the next one.
class FetchCommandTest : public testing::Test {
protected:
    // One news service for the whole suite: it prints its port first.
    static void SetUpTestSuite() {
        service_ = std::make_unique<QProcess>();
        // Standard error is passed through to the test's own, which leaves only standard output to
        // be read for the port.
        service_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The service ends with the test process, also when a test aborts it.
        service_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Port 0 leaves the choice of a free port to the service's side, so the number must be
        // read back before an address can be built.
        service_->start(QStringLiteral(QUILLFOX_NEWS_SERVICE),
                        {QStringLiteral("--port"), QStringLiteral("0")});
        ASSERT_TRUE(service_->waitForStarted(10000));
        // One wait may deliver only part of a line, so the loop goes on until a whole line is
        // there. Each wait has its own limit of 10 seconds.
        while (!service_->canReadLine())
            ASSERT_TRUE(service_->waitForReadyRead(10000)) << "the news service printed no port";
        port_ = std::stoi(service_->readLine().trimmed().toStdString());
        ASSERT_GT(port_, 0);
    }
    // The service is asked to end and given 10 seconds. Destroying the QProcess afterwards kills
    // it if it is still running.
    static void TearDownTestSuite() {
        service_->terminate();
        service_->waitForFinished(10000);
        service_.reset();
    }

    // Proxy variables of the surrounding session would otherwise redirect the loopback requests,
    // because a fetch without a settings file detects its proxy. The base address then sends the
    // tool to the local service.
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        ::setenv("QUILLFOX_FEED_BASE_URL", NewsUrl("/news").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QUILLFOX_FEED_BASE_URL"); }

    // Usable only once SetUpTestSuite has read the port; until then port_ is 0.
    static std::string NewsUrl(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The body the service serves for a query, taken straight from it.
    static std::string ServedBody(const std::string& query) {
        // No answer and a status other than 200 both give an empty string, so a caller that needs
        // a body checks for that first.
        httplib::Client client("127.0.0.1", port_);
        const auto answer = client.Get("/news?" + query);
        return answer && answer->status == 200 ? answer->body : std::string();
    }

    test::XdgHome home_; // no settings file unless a test writes one

    static inline std::unique_ptr<QProcess> service_;
    static inline int port_ = 0;
};

// Topic index 0 stands for "w" in the address, and without --edition the request carries "us". The
// expected captions come from the same body, read in this process by ReadFeed.
TEST_F(FetchCommandTest, PrintsTheTopicsHeadlinesOnePerLine) {
    const ToolRun run = Fetch({"--topic", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, ""); // no terminal, so no progress either
    const std::string body = ServedBody("edition=us&topic=w&q=&output=rss");
    ASSERT_FALSE(body.empty());
    const FeedReading reading = ReadFeed(body);
    ASSERT_EQ(reading.stage, FeedStage::Ok);
    // Guards the comparison below, which two empty lists would also satisfy.
    ASSERT_GT(reading.list.rows.size(), 10U);
    EXPECT_EQ(run.out, CaptionLines(reading));
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Leaders meet in Geneva to discuss water treaty");
}

// Edition 13 becomes "fr" and topic 2 becomes "b" in the address. The body of that address is
// piped through the read command, and both commands must write identical JSON.
TEST_F(FetchCommandTest, JsonIsWhatTheReadCommandWritesForTheSameFeed) {
    const ToolRun fetched = Fetch({"--topic", "2", "--edition", "13", "--json"});
    EXPECT_EQ(fetched.exitCode, 0) << fetched.err;
    const ToolRun read =
        RunProgram(QStringLiteral(QUILLFOX_FEED_TOOL), {QStringLiteral("read"), QStringLiteral("-")},
                   ServedBody("edition=fr&topic=b&q=&output=rss"));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(fetched.out, read.out);
    // These fixed texts tie the comparison to real content. The accented headline also shows that
    // UTF-8 characters reach the JSON unescaped.
    EXPECT_NE(fetched.out.find("\"stage\":\"ok\""), std::string::npos);
    EXPECT_NE(fetched.out.find("Grève des transports : trafic perturbé"), std::string::npos);
}

// The first phrase has two spaces and mixed case and still matches "Geneva ... water", so neither
// spacing, case nor adjacency of the words matters. A phrase without matches is no failure: the
// exit code is 0 and the output empty.
TEST_F(FetchCommandTest, ASearchPhraseLeavesTheMatchingHeadlines) {
    struct Case {
        QStringList arguments;
        std::string lines;
    };
    const Case cases[] = {
        {{"--topic", "0", "--search", "geneva  WATER"},
         "Leaders meet in Geneva to discuss water treaty\nUpdate: Leaders meet in Geneva to discuss water "
         "treaty\n"},
        {{"--edition", "13", "--topic", "0", "--search", "Météo chaleurs"},
         "Météo : fortes chaleurs attendues\n"},
        {{"--topic", "0", "--search", "zzyzx"}, ""},
    };
    for (const Case& c : cases) {
        const ToolRun run = Fetch(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.lines) << c.arguments.join(' ').toStdString();
    }
}

// The base address set by SetUp is replaced before the tool starts. The report must be the whole
// of standard error, with one newline after it, and standard output stays empty.
TEST_F(FetchCommandTest, AMissingPageGivesTheExactFailureReport) {
    ::setenv("QUILLFOX_FEED_BASE_URL", NewsUrl("/no-such-feed").c_str(), 1);
    const ToolRun run = Fetch({"--topic", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, FailureReport("Not found") + "\n");
}

// The transfer itself succeeds here, and the failure comes from reading an HTML page as a feed. It
// ends with exit code 1, like a failed download, but with the reader's message.
TEST_F(FetchCommandTest, AFeedThatDoesNotReadGivesTheProgramsMessage) {
    test::HttpTestServer server;
    server.server().Get("/news", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body>Service moved</body></html>", "text/html");
    });
    server.Start();
    ::setenv("QUILLFOX_FEED_BASE_URL", server.Url("/news").c_str(), 1);
    const ToolRun run = Fetch({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, InvalidFormatMessage() + "\n");
}

// 9 is one past the last topic index. Exit code 2 separates a wrong command line from a failed
// fetch, which gives 1; only the first line of standard error is compared.
TEST_F(FetchCommandTest, AnOptionItCannotReadGivesUsage) {
    const ToolRun run = Fetch({"--topic", "9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "quillfox-feed: --topic takes a number from 0 to 8");
}

TEST_F(FetchCommandTest, TheProxyOfTheSettingsFileCarriesTheRequest) {
    struct Case {
        std::string user;
        std::string password;
    };
    // One round goes without credentials and one with them. Each round has its own proxy, so the
    // log examined holds nothing from the other round.
    for (const Case& c : {Case{"", ""}, Case{"reader", "s3cret-pass"}}) {
        test::Tinyproxy proxy(c.user, c.password);
        TSettings settings = DefaultSettings({1920, 1080});
        settings.ProxySettings = TProxy{.Autodetect = false,
                                        .Enabled = true,
                                        .Address = "127.0.0.1",
                                        .Port = std::to_string(proxy.port()),
                                        .Authenticate = !c.user.empty(),
                                        .Username = c.user,
                                        .Password = c.password};
        // The file must be in place before the tool starts, since the child reads the proxy's port
        // and credentials from it.
        ASSERT_TRUE(SaveSettings(ProgramSettingsFilePath(), settings).Ok);

        const ToolRun run = Fetch({"--topic", "0", "--search", "geneva"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("Leaders meet in Geneva"), std::string::npos);
        // The right headlines would also appear if the tool went straight to the service. Only the
        // proxy's log shows which way the request took.
        EXPECT_NE(proxy.Log().find("/news?edition=us&topic=w&q=geneva"), std::string::npos) << proxy.Log();
    }
}

// With no settings file the defaults autodetect, and http_proxy is what they find. SetUp has
// removed no_proxy, which could exempt the loopback address.
TEST_F(FetchCommandTest, WithoutASettingsFileTheSystemProxyCarriesTheRequest) {
    test::Tinyproxy proxy;
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    const ToolRun run = Fetch({"--topic", "0", "--search", "geneva"});
    ::unsetenv("http_proxy");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(proxy.Log().find("/news?edition=us&topic=w&q=geneva"), std::string::npos) << proxy.Log();
}

} // namespace
} // namespace quillfox
