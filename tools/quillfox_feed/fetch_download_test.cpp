/*
 * Checks the download functions inside the test process against a local HTTP server. The fixture
 * starts the server and points the base address at it. Its handler records the query and the
 * User-Agent in members, which a test reads once the blocking download has returned. Option
 * parsing is tested separately, without a server.
 */
#include "fetch_download.h"

#include "common/program_texts.h"
#include "feed/http_results.h"
#include "support/http_test_server.h"
#include "support/tinyproxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace quillfox::cli {
namespace {

class FetchDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
            ::unsetenv(name);
        server_.server().Get("/news", [this](const httplib::Request& request, httplib::Response& response) {
            query_ = request.get_param_value("edition") + "|" + request.get_param_value("topic") + "|" +
                     request.get_param_value("q");
            userAgent_ = request.get_header_value("User-Agent");
            // The 404 answer still gets the body below, so the failing case shows that a received
            // body is not returned when the status is an error.
            if (request.get_param_value("edition") == "it")
                response.status = 404;
            response.set_content("<rss version=\"2.0\"><channel/></rss>", "application/rss+xml");
        });
        server_.Start();
        ::setenv("QUILLFOX_FEED_BASE_URL", server_.Url("/news").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("QUILLFOX_FEED_BASE_URL");
        ::unsetenv("http_proxy");
    }

    test::HttpTestServer server_;
    std::string query_;
    std::string userAgent_;
};

// Index 13 arrives as "fr" and index 3 as "t". The phrase is given with a space at either end and
// arrives without them, while its inner spaces and the accented letter survive the trip through
// the address.
TEST_F(FetchDownloadTest, DownloadsTheAddressOfTheOptions) {
    FetchOptions options;
    ASSERT_EQ(
        ParseFetchOptions({"--edition", "13", "--topic", "3", "--search", " caf\xC3\xA9 au lait "}, options),
        std::nullopt);
    std::ostringstream errors;
    const auto body = FetchFeedBody(options, SystemProxySettings(), errors);
    ASSERT_TRUE(body.has_value()) << errors.str();
    EXPECT_EQ(*body, "<rss version=\"2.0\"><channel/></rss>");
    EXPECT_EQ(query_, "fr|t|caf\xC3\xA9 au lait");
    EXPECT_EQ(userAgent_, FeedUserAgent());
    EXPECT_EQ(errors.str(), "");
}

TEST_F(FetchDownloadTest, AFailingStatusWritesTheExactFailureReport) {
    FetchOptions options;
    options.Edition = 16; // the server answers 404 for "it"
    std::ostringstream errors;
    EXPECT_EQ(FetchFeedBody(options, TProxy{}, errors), std::nullopt);
    EXPECT_EQ(errors.str(), FailureReport("Not found") + "\n");
}

// Nothing listens on the chosen port, so the request fails without any HTTP status and the report
// carries the socket's reason instead.
TEST_F(FetchDownloadTest, ARefusedConnectionWritesTheSocketReason) {
    ::setenv("QUILLFOX_FEED_BASE_URL",
             ("http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/news").c_str(), 1);
    std::ostringstream errors;
    EXPECT_EQ(FetchFeedBody(FetchOptions{}, TProxy{}, errors), std::nullopt);
    // The literal is split because a hex escape takes in all hex digits that follow, and the "d"
    // of "digo" is one.
    EXPECT_EQ(errors.str(), FailureReport("Connection refused (C\xC3\xB3"
                                          "digo 10061)") +
                                "\n");
}

// The variable is set before SystemProxySettings is called, since detection happens there and the
// download only uses its result.
TEST_F(FetchDownloadTest, TheSystemProxyCarriesTheRequest) {
    test::Tinyproxy proxy;
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    const TProxy settings = SystemProxySettings();
    EXPECT_TRUE(settings.Enabled);
    std::ostringstream errors;
    EXPECT_TRUE(FetchFeedBody(FetchOptions{}, settings, errors).has_value()) << errors.str();
    EXPECT_NE(proxy.Log().find("/news"), std::string::npos) << proxy.Log();
}

// Passing a stream is enough to get progress, terminal or not. The string stream keeps what was
// written before the line is erased, so the 100% can still be found.
TEST_F(FetchDownloadTest, ProgressIsWrittenWhenAsked) {
    std::ostringstream progress;
    const TFetchedFeed fetched = DownloadFeed(server_.Url("/news?edition=us"), TProxy{}, &progress);
    EXPECT_TRUE(fetched.Outcome.Ok);
    EXPECT_NE(progress.str().find("downloading... 100%"), std::string::npos);
}

// 31 is one past the last edition, "x" is no number, and "-1" is a number below the range. A last
// option without its value and an unknown name have messages of their own.
TEST(ParseFetchOptions, RejectsWhatItCannotRead) {
    struct Case {
        Arguments arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--edition", "31"}, "--edition takes a number from 0 to 30"},
        {{"--edition", "x"}, "--edition takes a number from 0 to 30"},
        {{"--topic", "-1"}, "--topic takes a number from 0 to 8"},
        {{"--topic"}, "option --topic needs a value"},
        {{"--verbose"}, "unknown option '--verbose'"},
    };
    for (const Case& c : cases) {
        FetchOptions options;
        EXPECT_EQ(ParseFetchOptions(c.arguments, options), std::optional<std::string>(c.error));
    }
    // Options that are not given keep their defaults, as the edition does here.
    FetchOptions options;
    EXPECT_EQ(ParseFetchOptions({"--json", "--topic", "0"}, options), std::nullopt);
    EXPECT_TRUE(options.Json);
    EXPECT_EQ(options.Topic, 0);
    EXPECT_EQ(options.Edition, kDefaultCountry);
}

} // namespace
} // namespace quillfox::cli
