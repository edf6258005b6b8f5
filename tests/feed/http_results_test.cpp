#include "common/program_texts.h"
#include "feed/http_results.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <optional>

namespace quillfox {
namespace {

struct StatusCase {
    int status;
    const char* reason; // empty: success
};

class StatusTableTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTableTest, GivesTheReasonOfTheTable) {
    EXPECT_EQ(RequestFailureReason(0, GetParam().status), GetParam().reason);
    EXPECT_EQ(RequestOutcome(0, GetParam().status).Ok, std::string(GetParam().reason).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusTableTest,
    testing::Values(StatusCase{100, ""}, StatusCase{200, ""}, StatusCase{204, ""}, StatusCase{299, ""},
                    StatusCase{400, "Bad request"}, StatusCase{401, "Not authorised"},
                    StatusCase{402, "Payment required"}, StatusCase{403, "Forbidden"},
                    StatusCase{404, "Not found"}, StatusCase{405, "Method not allowed"},
                    StatusCase{406, "Not acceptable"}, StatusCase{407, "Proxy authentication required"},
                    StatusCase{408, "Request timeout"}, StatusCase{409, "Conflict"}, StatusCase{410, "Gone"},
                    StatusCase{411, "Length required"}, StatusCase{412, "Precondition failed"},
                    StatusCase{413, "Request entity too large"}, StatusCase{414, "Request URI too long"},
                    StatusCase{415, "Unsupported media type"},
                    StatusCase{416, "Requested range not satisfiable"}, StatusCase{417, "Expectation failed"},
                    StatusCase{418, "Code 418"}, StatusCase{451, "Code 451"}, StatusCase{499, "Code 499"},
                    StatusCase{500, "Internal server error"}, StatusCase{501, "Not implemented"},
                    StatusCase{502, "Bad gateway"}, StatusCase{503, "Service unavailable"},
                    StatusCase{504, "Gateway timeout"}, StatusCase{505, "HTTP version not supported"},
                    StatusCase{506, "Code 506"}, StatusCase{599, "Code 599"},
                    // A redirection nobody followed and a status below 100 end in the report too.
                    StatusCase{301, "Code 301"}, StatusCase{399, "Code 399"}, StatusCase{99, "Code 99"},
                    StatusCase{0, "Code 0"}));

TEST(RequestOutcome, TransportErrorNamesTheSocketTextAndCode) {
    EXPECT_FALSE(RequestOutcome(10061, 0).Ok);
    EXPECT_EQ(RequestFailureReason(10061, 0), "Connection refused (C\xC3\xB3"
                                              "digo 10061)");
}

TEST(RequestOutcome, OnlyTheLow16BitsOfTheErrorCount) {
    EXPECT_EQ(RequestFailureReason(0x10000 | 11001, 200), "Host not found (C\xC3\xB3"
                                                          "digo 11001)");
    EXPECT_TRUE(RequestOutcome(0x30000, 200).Ok);
}

TEST(RequestOutcome, FailureReportIsTheExactMessage) {
    EXPECT_EQ(RequestOutcome(0, 404).Message,
              "Error downloading link.\r\n(Not found)\r\n\r\nplease try again later...\r\n"
              "If this problem persists, please inform us, thanks.\r\n\r\n" +
                  SupportMailAddress());
    EXPECT_EQ(RequestOutcome(0, 404).Box, MessageKind::Information);
    EXPECT_TRUE(RequestOutcome(0, 200).Message.empty());
}

TEST(StartFailureMessage, HasNoReasonLine) {
    EXPECT_EQ(StartFailureMessage(), "Error downloading link.\r\n\r\nplease try again later...\r\n"
                                     "If this problem persists, please inform us, thanks.\r\n\r\n" +
                                         SupportMailAddress());
}

TEST(SupportMailAddress, IsTheBareAddress) {
    const std::string address = SupportMailAddress();
    EXPECT_NE(address.find('@'), std::string::npos);
    EXPECT_NE(address.rfind("mailto:", 0), 0u);
}

TEST(TransportErrorText, NamesTheSocketFamilyAndOurOwnFailures) {
    EXPECT_EQ(TransportErrorText(10053), "Connection aborted");
    EXPECT_EQ(TransportErrorText(10054), "Connection reset by peer");
    EXPECT_EQ(TransportErrorText(10060), "Connection timed out");
    EXPECT_EQ(TransportErrorText(10065), "No route to host");
    EXPECT_EQ(TransportErrorText(11001), "Host not found");
    EXPECT_EQ(TransportErrorText(kErrTooManyRedirects), "Too many redirections");
    EXPECT_EQ(TransportErrorText(kErrBadResponse), "Invalid answer from the server");
    EXPECT_EQ(TransportErrorText(kErrHeaderTooLong), "Header of the answer too long");
    EXPECT_EQ(TransportErrorText(1), "Not a WinSock error");
    EXPECT_EQ(TransportErrorText(10000), "Not a WinSock error");
}

TEST(StatusOfStatusLine, ReadsTheStatusOfAWholeStatusLineOnly) {
    struct Case {
        const char* line;
        std::optional<int> status;
    };
    const Case cases[] = {
        {"HTTP/1.0 099 Odd\r\n", 99},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2", 200},
        {"HTTP/1.0 42\r\n", 42},
        {"HTTP/2 0 \r\n", 0},
        {"HTTP/1.0   7 spaced\r\n", 7},
        {"HTTP/1.0 09", std::nullopt}, // cut short: the status may go on
        {"HTTP/1.0 1000 Odd\r\n", std::nullopt},
        {"HTTP/1.0 2x0 Odd\r\n", std::nullopt},
        {"HTTP/1.0 \r\n", std::nullopt},
        {"HTTP/ 200 OK\r\n", std::nullopt},
        {"HTTP/1.0200 OK\r\n", std::nullopt},
        {"http/1.0 200 OK\r\n", std::nullopt},
        {"\x16\x03\x03\x00\x2a", std::nullopt}, // a TLS record
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusOfStatusLine(c.line), c.status) << c.line;
}

TEST(WinSockCodeFromErrno, MapsSocketErrors) {
    EXPECT_EQ(WinSockCodeFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(WinSockCodeFromErrno(ECONNRESET), 10054);
    EXPECT_EQ(WinSockCodeFromErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(WinSockCodeFromErrno(EHOSTUNREACH), 10065);
    EXPECT_EQ(WinSockCodeFromErrno(ENETUNREACH), 10051);
    EXPECT_EQ(WinSockCodeFromErrno(0), 0);
    EXPECT_EQ(WinSockCodeFromErrno(ENOENT), 0);
}

TEST(Progress, TotalIsTheContentLengthOrOne) {
    EXPECT_EQ(ProgressTotalFor(-1), 1);
    EXPECT_EQ(ProgressTotalFor(0), 0);
    EXPECT_EQ(ProgressTotalFor(5000), 5000);
    EXPECT_EQ(ProgressTotalFor(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max());
}

TEST(Progress, PositionRoundsTowardZeroAndStopsAt100) {
    EXPECT_EQ(ProgressPosition(0, 3), 0);
    EXPECT_EQ(ProgressPosition(1, 3), 33);
    EXPECT_EQ(ProgressPosition(2, 3), 66);
    EXPECT_EQ(ProgressPosition(3, 3), 100);
    EXPECT_EQ(ProgressPosition(50, 1), 100); // no content length: full at the first byte
    EXPECT_EQ(ProgressPosition(10, 0), std::nullopt);
    EXPECT_EQ(ProgressPosition(10, -5), std::nullopt);
}

TEST(Progress, LargeBodiesDoNotWrapAround) {
    const std::int32_t total = 50'000'000;
    EXPECT_EQ(ProgressPosition(25'000'000, total), 50);
    EXPECT_EQ(ProgressPosition(49'999'999, total), 99);
}

} // namespace
} // namespace quillfox
