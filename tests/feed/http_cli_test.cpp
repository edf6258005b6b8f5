/*
 * Runs HttpCli against servers on this machine and checks what it reports: the order of its
 * signals, the error and status codes, the body, and the reason texts made from the two codes.
 * Most tests go through Fetch, which turns the asynchronous request into a plain call by running
 * an event loop until RequestDone. The fixture's server gives well-formed answers by route; the
 * raw server plays given bytes and pauses, for broken, cut or silent answers. Other tests use bare
 * sockets for connection trouble and a real proxy for the proxy settings.
 */
#include "common/program_texts.h"
#include "feed/http_cli.h"
#include "feed/http_results.h"
#include "raw_http_server.h"
#include "support/http_test_server.h"
#include "support/tinyproxy.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace quillfox {
namespace {

using namespace std::chrono_literals;

// Runs one request to its end and records its events in order.
struct Transfer {
    // Holds one entry per signal, except that a run of DocData signals counts as a single "data".
    std::vector<std::string> events;
    // Both codes start at -1, because 0 is a real result: no error, or no status received. A value
    // of -1 after Fetch means that RequestDone did not come.
    int errCode = -1;
    int statusCode = -1;
    std::string body;
    std::string Reason() const { return RequestFailureReason(errCode, statusCode); }
};

// The handlers write to locals of this function by reference, so they must be disconnected before
// it returns. The same client can then be fetched with again, as many tests do. The body is taken
// whatever the result, which lets tests look at what arrived before a failure.
Transfer Fetch(HttpCli& client, const std::string& url) {
    Transfer transfer;
    QEventLoop loop;
    std::vector<QMetaObject::Connection> connections;
    connections.push_back(QObject::connect(&client, &HttpCli::Cookie, [&](const QByteArray& data) {
        transfer.events.push_back("cookie " + data.toStdString());
    }));
    connections.push_back(QObject::connect(&client, &HttpCli::DocBegin, [&](qint64 length) {
        transfer.events.push_back("begin " + std::to_string(length));
    }));
    connections.push_back(QObject::connect(&client, &HttpCli::DocData, [&](qint64) {
        // How many pieces a body arrives in depends on timing, so repeated signals are merged to
        // keep the expected lists stable.
        if (transfer.events.empty() || transfer.events.back() != "data")
            transfer.events.emplace_back("data");
    }));
    // A quit before exec() has no effect, so this relies on RequestDone coming after Get has
    // returned, even for requests that fail at once.
    connections.push_back(QObject::connect(&client, &HttpCli::RequestDone, [&](int errCode, int statusCode) {
        transfer.events.emplace_back("done");
        transfer.errCode = errCode;
        transfer.statusCode = statusCode;
        loop.quit();
    }));
    // An ASSERT cannot be used in a function that returns a value. If Get refuses, the loop runs
    // on until the guard stops it.
    EXPECT_TRUE(client.Get(url));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Longer than the time-outs the tests set, so those have their chance first, yet shorter than
    // the 30 second silences of the raw server, so a missed time-out is noticed.
    guard.start(20s);
    loop.exec();
    // A single-shot timer is inactive once it has fired; if it is still active, RequestDone ended
    // the loop.
    EXPECT_TRUE(guard.isActive()) << "the request did not end";
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    transfer.body = client.TakeBody();
    return transfer;
}

// A listening socket on this machine's loopback address, at a free port, that nobody accepts
// from: its address, and -1 for the socket when one could not be made.
struct LoopbackListener {
    int socket = -1;
    sockaddr_in address{};

    // The port is left at 0, so bind picks a free one and getsockname writes it back into the
    // address, where Url and the connecting tests find it. The steps run in this order and stop at
    // the first failure, which closes the socket and leaves -1, so that the destructor does not
    // close it a second time.
    explicit LoopbackListener(int backlog) {
        socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket >= 0 && (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                            ::listen(socket, backlog) != 0 ||
                            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)) {
            ::close(socket);
            socket = -1;
        }
    }
    ~LoopbackListener() {
        if (socket >= 0)
            ::close(socket);
    }
    // A copy would hold the same descriptor and close it twice.
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // The port is stored in network byte order. Without ntohs, port 8080 (0x1F90) would read as
    // 36895 (0x901F) on a little-endian machine.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
    }
};

class HttpCliTest : public testing::Test {
protected:
    // Sets up the routes first and starts the server after them, so that no request can meet a
    // half-filled table. The client gets short time-outs to keep failing tests quick.
    void SetUp() override {
        auto& server = server_.server();
        // The digits in the path become the status of the answer, which lets a test ask for codes
        // that no other route gives.
        server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("status body", "text/plain");
        });
        server.Get("/feed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<rss>feed</rss>", "application/rss+xml");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "text/plain");
        });
        // The way to the feed takes two redirections of different kinds: set_redirect answers 302
        // by default, and the next route answers 301 with a header set by hand.
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hop");
        });
        server.Get("/hop", [](const httplib::Request&, httplib::Response& response) {
            response.status = 301;
            response.set_header("Location", "/feed");
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop");
        });
        // N redirections, then the feed.
        server.Get(R"(/hops/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const int left = std::stoi(request.matches[1]);
            if (left == 0)
                response.set_content("<rss>feed</rss>", "application/rss+xml");
            else
                response.set_redirect("/hops/" + std::to_string(left - 1));
        });
        server.Get("/unfollowed", [](const httplib::Request&, httplib::Response& response) {
            response.status = 302; // no Location: nothing to follow
        });
        server.Get(R"(/cookie/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Set-Cookie", std::string(request.matches[1]) + "=1; path=/");
            response.set_content("ok", "text/plain");
        });
        // Sends the request back as text, one header to a line, so that a test can search the body
        // for what the client really sent.
        server.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            std::string text = "version " + request.version + "\n";
            for (const auto& [name, value] : request.headers)
                text += name + ": " + value + "\n";
            response.set_content(text, "text/plain");
        });
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            // The provider is called again with the number of bytes already written: offsets 0,
            // 1000 and 2000 give a thousand each of 'a', 'b' and 'c', and offset 3000 ends the
            // body.
            response.set_chunked_content_provider(
                "text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= 3000) {
                        sink.done();
                        return true;
                    }
                    const std::string piece(1000, static_cast<char>('a' + offset / 1000));
                    sink.write(piece.data(), piece.size());
                    return true;
                });
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // A trickle that never stops for as long as the stall time-out.
            response.set_content_provider(5, "text/plain",
                                          [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              // Five bytes at 300 ms each make an answer of about
                                              // 1.5 seconds.
                                              std::this_thread::sleep_for(300ms);
                                              sink.write(&"abcde"[offset], 1);
                                              return true;
                                          });
        });
        server_.Start();
        client_.SetAgent("QuillfoxTest/1.0");
        client_.SetStallTimeout(2s);
        client_.SetConnectTimeout(2s);
    }

    // The server is declared before the client and so destroyed after it; a client with an open
    // request does not outlive its server's object.
    test::HttpTestServer server_;
    HttpCli client_;
};

TEST_F(HttpCliTest, DeliversTheBodyWithEventsInOrder) {
    const Transfer transfer = Fetch(client_, server_.Url("/feed"));
    // The number is the Content-Length: 5 + 4 + 6 characters of "<rss>feed</rss>".
    EXPECT_EQ(transfer.events, (std::vector<std::string>{"begin 15", "data", "done"}));
    EXPECT_EQ(transfer.errCode, 0);
    EXPECT_EQ(transfer.statusCode, 200);
    EXPECT_EQ(transfer.body, "<rss>feed</rss>");
    EXPECT_TRUE(RequestOutcome(transfer.errCode, transfer.statusCode).Ok);
}

// No event loop runs in this test, so the request stays open between the calls and the second Get
// meets a busy client. The final Abort also makes sure that the handler is not called after the
// local flag is gone.
TEST_F(HttpCliTest, GetReturnsBeforeTheTransferRuns) {
    bool done = false;
    QObject::connect(&client_, &HttpCli::RequestDone, [&] { done = true; });
    ASSERT_TRUE(client_.Get(server_.Url("/slow")));
    EXPECT_TRUE(client_.Busy());
    EXPECT_FALSE(done);
    EXPECT_FALSE(client_.Get(server_.Url("/feed"))) << "one request at a time";
    client_.Abort();
}

TEST_F(HttpCliTest, AnEmptyBodyStillBeginsADocument) {
    const Transfer transfer = Fetch(client_, server_.Url("/empty"));
    // The length 0 is announced, but no data signal follows.
    EXPECT_EQ(transfer.events, (std::vector<std::string>{"begin 0", "done"}));
    EXPECT_EQ(transfer.statusCode, 200);
}

TEST_F(HttpCliTest, EveryStatusOfTheTableGivesItsReason) {
    // A status outside the table falls back to "Code" and its number, as 418 does among its named
    // neighbours. One client serves all the cases, so nothing of one answer may linger in the
    // next.
    const std::vector<std::pair<int, std::string>> cases = {
        {200, ""},
        {203, ""},
        {400, "Bad request"},
        {401, "Not authorised"},
        {403, "Forbidden"},
        {404, "Not found"},
        {405, "Method not allowed"},
        {406, "Not acceptable"},
        {407, "Proxy authentication required"},
        {408, "Request timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length required"},
        {412, "Precondition failed"},
        {413, "Request entity too large"},
        {414, "Request URI too long"},
        {415, "Unsupported media type"},
        {416, "Requested range not satisfiable"},
        {417, "Expectation failed"},
        {418, "Code 418"},
        {451, "Code 451"},
        {500, "Internal server error"},
        {501, "Not implemented"},
        {502, "Bad gateway"},
        {503, "Service unavailable"},
        {504, "Gateway timeout"},
        {505, "HTTP version not supported"},
        {506, "Code 506"},
        {599, "Code 599"},
    };
    for (const auto& [status, reason] : cases) {
        const Transfer transfer = Fetch(client_, server_.Url("/status/" + std::to_string(status)));
        // An answer with an error status is still a completed transfer: errCode stays 0 and the
        // trouble shows in the status alone.
        EXPECT_EQ(transfer.errCode, 0) << status;
        EXPECT_EQ(transfer.statusCode, status);
        EXPECT_EQ(transfer.Reason(), reason) << status;
    }
}

TEST_F(HttpCliTest, RedirectionsAreFollowedAndOnlyTheFinalStatusCounts) {
    const Transfer transfer = Fetch(client_, server_.Url("/redirect"));
    EXPECT_EQ(transfer.errCode, 0);
    EXPECT_EQ(transfer.statusCode, 200);
    EXPECT_EQ(transfer.body, "<rss>feed</rss>");
}

// The limit of every download of the program.
TEST_F(HttpCliTest, TenRedirectionsAreFollowedAndNoMore) {
    // From /hops/10 the tenth redirection leads to /hops/0, which holds the feed; /hops/11 would
    // need an eleventh.
    EXPECT_EQ(Fetch(client_, server_.Url("/hops/10")).body, "<rss>feed</rss>");
    EXPECT_EQ(Fetch(client_, server_.Url("/hops/11")).errCode, kErrTooManyRedirects);
}

TEST_F(HttpCliTest, ARedirectionLoopEndsWithItsOwnReason) {
    const Transfer transfer = Fetch(client_, server_.Url("/loop"));
    EXPECT_EQ(transfer.errCode, kErrTooManyRedirects);
    // The literal is split because a hex escape takes in every hex digit after it: the "d" of
    // "digo" would otherwise become part of \xB3.
    EXPECT_EQ(transfer.Reason(), "Too many redirections (C\xC3\xB3"
                                 "digo 20002)");
}

TEST_F(HttpCliTest, AnUnfollowedRedirectionGivesTheFailureReport) {
    const Transfer transfer = Fetch(client_, server_.Url("/unfollowed"));
    // With nowhere to go, the redirection itself is the final answer and its 302 is reported.
    EXPECT_EQ(transfer.statusCode, 302);
    EXPECT_EQ(transfer.Reason(), "Code 302");
}

TEST_F(HttpCliTest, SendsTheRequestSettingsAndNothingElse) {
    const Transfer transfer = Fetch(client_, server_.Url("/headers"));
    // The newline is part of each search, so the value must end there; a longer agent text, for
    // example, would not match.
    EXPECT_NE(transfer.body.find("version HTTP/1.0\n"), std::string::npos) << transfer.body;
    EXPECT_NE(transfer.body.find("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\n"),
              std::string::npos);
    EXPECT_NE(transfer.body.find("User-Agent: QuillfoxTest/1.0\n"), std::string::npos);
    for (const char* absent : {"Referer", "From", "Authorization", "If-Modified-Since", "Cookie", "Proxy"})
        EXPECT_EQ(transfer.body.find(std::string(absent) + ":"), std::string::npos) << absent;
}

// The client keeps one cookie text between requests, and a new one takes its place instead of
// joining it. The text goes back whole, attributes such as "path=/" included.
TEST_F(HttpCliTest, EachSetCookieReplacesTheCookieSentWithLaterRequests) {
    const Transfer first = Fetch(client_, server_.Url("/cookie/first"));
    EXPECT_EQ(first.events.front(), "cookie first=1; path=/");
    EXPECT_NE(Fetch(client_, server_.Url("/headers")).body.find("Cookie: first=1; path=/\n"),
              std::string::npos);
    Fetch(client_, server_.Url("/cookie/second"));
    const Transfer later = Fetch(client_, server_.Url("/headers"));
    EXPECT_NE(later.body.find("Cookie: second=1; path=/\n"), std::string::npos) << later.body;
    EXPECT_EQ(later.body.find("first"), std::string::npos);
    EXPECT_EQ(client_.CookieText(), "second=1; path=/");
}

TEST_F(HttpCliTest, ChunkedBodyHasNoContentLength) {
    const Transfer transfer = Fetch(client_, server_.Url("/chunked"));
    EXPECT_EQ(transfer.errCode, 0);
    // A length of -1 stands for "not known beforehand". The chunk sizes are removed on the way, so
    // the body holds the data alone.
    EXPECT_EQ(transfer.events.front(), "begin -1");
    EXPECT_EQ(transfer.body, std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c'));
}

TEST_F(HttpCliTest, ASlowButSteadyBodyArrivesWhole) {
    const Transfer transfer = Fetch(client_, server_.Url("/slow"));
    EXPECT_EQ(transfer.errCode, 0);
    EXPECT_EQ(transfer.body, "abcde");
}

TEST_F(HttpCliTest, ABodyBeyondTheLimitEndsTheRequest) {
    client_.SetMaxBodySize(4000);
    server_.Stop();
    // Without a Content-Length the size cannot be known in advance, so the limit has to act while
    // the bytes come in.
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\n\r\n" + std::string(10000, 'x'), 0ms}});
    const Transfer transfer = Fetch(client_, raw.Url());
    EXPECT_EQ(transfer.errCode, kErrTooLarge);
    EXPECT_LE(transfer.body.size(), 4000u);
}

// A connection that is made at once gets its request when Get returns, before the event loop
// turns: the server's work overlaps whatever the loop holds (a window's paint). The listener
// here never answers, and the loop never runs until the request has been read.
TEST(HttpCliRaw, TheRequestIsOnTheWireBeforeTheLoopTurns) {
    // The kernel completes the handshake for a listening socket by itself, so the client can
    // connect and send before accept is called.
    const LoopbackListener listener(1);
    ASSERT_GE(listener.socket, 0);

    HttpCli client;
    ASSERT_TRUE(client.Get(listener.Url("/news")));
    const int connection = ::accept(listener.socket, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    pollfd readable{connection, POLLIN, 0};
    // poll waits up to five seconds in the kernel without running Qt's event loop, so the bytes
    // must have been sent within Get.
    ASSERT_EQ(::poll(&readable, 1, 5000), 1) << "no request before the loop turned";
    char head[64] = {};
    // One byte of the zeroed buffer is left free, so that the text made from it ends properly.
    ASSERT_GT(::recv(connection, head, sizeof head - 1, 0), 0);
    EXPECT_TRUE(std::string(head).starts_with("GET /news HTTP/1.0\r\n")) << head;
    client.Abort();
    ::close(connection);
}

// With no length given, the closing of the connection marks a regular end, unlike in the next
// test, where a length was promised.
TEST(HttpCliRaw, BodyWithoutContentLengthEndsAtClose) {
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<rss/>", 0ms}});
    HttpCli client;
    const Transfer transfer = Fetch(client, raw.Url());
    EXPECT_EQ(transfer.events, (std::vector<std::string>{"begin -1", "data", "done"}));
    EXPECT_EQ(transfer.errCode, 0);
    EXPECT_EQ(transfer.body, "<rss/>");
}

TEST(HttpCliRaw, ABodyThatStopsHalfwayIsNoSuccess) {
    // Only 50 of the 100 promised bytes come. The status 200 arrived before that, so the status
    // alone does not make a success.
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 'x'), 0ms}});
    HttpCli client;
    const Transfer transfer = Fetch(client, raw.Url());
    EXPECT_EQ(transfer.errCode, kErrIncompleteBody);
    EXPECT_FALSE(RequestOutcome(transfer.errCode, transfer.statusCode).Ok);
}

TEST(HttpCliRaw, ACloseWithoutAnswerIsNoSuccess) {
    // With no steps to play, the server sends no byte; an early close has its own code, apart from
    // that of a silent connection.
    test::RawHttpServer raw({});
    HttpCli client;
    const Transfer transfer = Fetch(client, raw.Url());
    EXPECT_EQ(transfer.errCode, kErrNoAnswer);
    EXPECT_EQ(transfer.Reason(), "Connection closed without an answer (C\xC3\xB3"
                                 "digo 20004)");
}

TEST(HttpCliRaw, AStalledAnswerTimesOut) {
    // Three of ten bytes, then a silence far longer than the limit of one second set below.
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", 30s}});
    HttpCli client;
    client.SetStallTimeout(1s);
    const Transfer transfer = Fetch(client, raw.Url());
    EXPECT_EQ(transfer.errCode, 10060);
    EXPECT_EQ(transfer.Reason(), "Connection timed out (C\xC3\xB3"
                                 "digo 10060)");
}

// The stall limit means "no byte for that long": a transfer that sends a byte now and then, at
// less than a byte a second on average, is never cut; one that falls silent is. The pauses stay
// well below the limit, so that a busy machine's late wake-ups do not look like a stall.
TEST(HttpCliRaw, TheStallLimitCutsOnlyASilentConnection) {
    struct Case {
        const char* name;
        std::vector<test::RawHttpServer::Step> steps;
        int errCode;
        std::string body;
    };
    // What arrived before the silence stays in the body, as the "a" of the second case shows.
    // Silence in the middle of the head counts like silence in the body, with nothing received as
    // content.
    const std::vector<Case> cases = {
        {"slow but live, head and body",
         {{"HTTP/1.0 2", 1100ms}, {"00 OK\r\nContent-Length: 2\r\n\r\n", 1100ms}, {"a", 1100ms}, {"b", 0ms}},
         0,
         "ab"},
        {"silent after the first byte of the body",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\na", 30s}},
         10060,
         "a"},
        {"silent in the middle of the head", {{"HTTP/1.0 200 OK\r\nContent-", 30s}}, 10060, ""},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to every failure reported in this round of the loop.
        SCOPED_TRACE(c.name);
        test::RawHttpServer raw(c.steps);
        HttpCli client;
        client.SetStallTimeout(4s);
        const Transfer transfer = Fetch(client, raw.Url());
        EXPECT_EQ(transfer.errCode, c.errCode);
        EXPECT_EQ(transfer.body, c.body);
    }
}

// Answers that break the rules of HTTP each end with a reason that says what happened.
TEST(HttpCliRaw, BrokenAnswersGetTheirTrueReason) {
    // 1 << 20 is 1,048,576 characters.
    const std::string longLine(1 << 20, 'a');
    struct Case {
        const char* name;
        std::string answer;
        int errCode;
        int statusCode;
        std::string reason;
    };
    const std::string badAnswer = "Invalid answer from the server (C\xC3\xB3"
                                  "digo 20006)";
    const std::string headerTooLong = "Header of the answer too long (C\xC3\xB3"
                                      "digo 20010)";
    // The expected status tells how far the reading got: faults after a readable status line keep
    // its 200, faults in that line leave 0. A status of two digits or with a leading zero is taken
    // as a number, so "099" gives 99 without an error code, while four digits are refused. In the
    // second case the five bytes of the chunk are "hello", and "XX" stands where its line end is
    // due.
    const std::vector<Case> cases = {
        {"chunk size that is no number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nxx\r\n0\r\n\r\n",
         kErrBadResponse, 200, badAnswer},
        {"chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX\r\n0\r\n\r\n", kErrBadResponse,
         200, badAnswer},
        {"status 099", "HTTP/1.0 099 Odd\r\nContent-Length: 2\r\n\r\nok", 0, 99, "Code 99"},
        {"status 42", "HTTP/1.0 42 Odd\r\n\r\n", 0, 42, "Code 42"},
        {"no status line at all", "<rss>no head</rss>\n", kErrBadResponse, 0, badAnswer},
        {"status of four digits", "HTTP/1.0 1000 Odd\r\n\r\n", kErrBadResponse, 0, badAnswer},
        {"1 MB header line", "HTTP/1.0 200 OK\r\nX-Long: " + longLine + "\r\n\r\nok", kErrHeaderTooLong, 200,
         headerTooLong},
        {"1 MB status line", "HTTP/1.0 200 " + longLine + "\r\n\r\nok", kErrHeaderTooLong, 0, headerTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RawHttpServer raw({{c.answer, 0ms}});
        HttpCli client;
        const Transfer transfer = Fetch(client, raw.Url());
        EXPECT_EQ(transfer.errCode, c.errCode);
        EXPECT_EQ(transfer.statusCode, c.statusCode);
        EXPECT_EQ(transfer.Reason(), c.reason);
        // This holds for the statuses 99 and 42 too, although their errCode is 0.
        EXPECT_FALSE(RequestOutcome(transfer.errCode, transfer.statusCode).Ok);
    }
}

TEST(HttpCliRaw, AServerThatNeverAnswersTimesOut) {
    // The connection is accepted but stays silent, so the stall limit must also cover the wait for
    // the first byte.
    test::RawHttpServer raw({{"", 30s}});
    HttpCli client;
    client.SetStallTimeout(1s);
    EXPECT_EQ(Fetch(client, raw.Url()).errCode, 10060);
}

TEST(HttpCliRaw, AbortEndsTheRequestWithoutFurtherEvents) {
    test::RawHttpServer raw({{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", 30s}});
    HttpCli client;
    int done = 0;
    QObject::connect(&client, &HttpCli::RequestDone, [&] { ++done; });
    // The abort comes from inside the client's own signal, so the client must be able to end the
    // request while it is still delivering data. What had arrived by then remains in Body.
    QObject::connect(&client, &HttpCli::DocData, [&] { client.Abort(); });
    ASSERT_TRUE(client.Get(raw.Url()));
    QEventLoop loop;
    // The loop runs on after the abort, so that a late RequestDone would be counted.
    QTimer::singleShot(1500ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(client.Body(), "abc");
}

TEST(HttpCliTransport, ARefusedConnection) {
    HttpCli client;
    const Transfer transfer =
        Fetch(client, "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/news");
    EXPECT_EQ(transfer.errCode, 10061);
    // No answer began, so neither a begin nor a data signal comes before the end.
    EXPECT_EQ(transfer.events, (std::vector<std::string>{"done"}));
    // The message wraps the reason text in brackets between fixed sentences and closes with the
    // support address.
    EXPECT_EQ(RequestOutcome(transfer.errCode, transfer.statusCode).Message,
              "Error downloading link.\r\n(Connection refused (C\xC3\xB3"
              "digo 10061))\r\n\r\nplease try again later...\r\nIf this problem persists, please inform "
              "us, thanks.\r\n\r\n" +
                  SupportMailAddress());
}

TEST(HttpCliTransport, AConnectionThatIsNeverAcceptedTimesOut) {
    // A listener that never accepts, its queue filled: the kernel drops further connection requests,
    // so connecting hangs until the connect time-out.
    const LoopbackListener listener(0);
    ASSERT_GE(listener.socket, 0);
    std::vector<int> fillers;
    // The sockets are non-blocking, so connect returns at once even when the queue is full; its
    // result does not matter. They stay open until the request has ended, since closing them
    // earlier could free places in the queue.
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        (void)::connect(fillers.back(), reinterpret_cast<const sockaddr*>(&listener.address),
                        sizeof listener.address);
    }
    HttpCli client;
    client.SetConnectTimeout(700ms);
    const Transfer transfer = Fetch(client, listener.Url("/"));
    for (const int filler : fillers)
        ::close(filler);
    // The connect time-out gives the same code as a stalled answer.
    EXPECT_EQ(transfer.errCode, 10060);
}

TEST(HttpCliTransport, AnUnknownHost) {
    HttpCli client;
    // The top-level name "invalid" is reserved and never belongs to a real host, so the lookup
    // fails on every network.
    const Transfer transfer = Fetch(client, "http://news.orbis.invalid/news?edition=us");
    EXPECT_EQ(transfer.errCode, 11001);
    EXPECT_EQ(transfer.Reason(), "Host not found (C\xC3\xB3"
                                 "digo 11001)");
}

// Get accepts these addresses as well, since Fetch expects true from it; the refusal arrives
// through RequestDone like other failures.
TEST(HttpCliTransport, OnlyWebAddressesAreFetched) {
    HttpCli client;
    EXPECT_EQ(Fetch(client, "file:///etc/passwd").errCode, kErrBadAddress);
    EXPECT_EQ(Fetch(client, "not an address").errCode, kErrBadAddress);
}

class HttpCliProxyTest : public HttpCliTest {};

TProxy ProxyAt(int port, bool enabled) {
    TProxy proxy;
    proxy.Enabled = enabled;
    proxy.Address = "127.0.0.1";
    proxy.Port = std::to_string(port);
    return proxy;
}

TEST_F(HttpCliProxyTest, RequestsGoThroughAnEnabledProxy) {
    test::Tinyproxy proxy;
    client_.SetProxy(ProxyAt(proxy.port(), true));
    const Transfer transfer = Fetch(client_, server_.Url("/feed"));
    EXPECT_EQ(transfer.statusCode, 200);
    EXPECT_EQ(transfer.body, "<rss>feed</rss>");
    // The body alone would look the same without a proxy, so the proxy's log has to prove the way
    // the request took.
    EXPECT_NE(proxy.Log().find("/feed"), std::string::npos) << proxy.Log();
}

// Programs read the variable in lower or upper case, so both spellings are set. They point to a
// proxy that really runs: a request sent there would succeed, and only the log would give it away.
TEST_F(HttpCliProxyTest, ADisabledProxyIgnoresTheEnvironmentsProxy) {
    test::Tinyproxy proxy;
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
    ::setenv("http_proxy", proxyUrl.c_str(), 1);
    ::setenv("HTTP_PROXY", proxyUrl.c_str(), 1);
    client_.SetProxy(ProxyAt(proxy.port(), false));
    const Transfer transfer = Fetch(client_, server_.Url("/feed"));
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_EQ(transfer.statusCode, 200);
    EXPECT_EQ(proxy.Log().find("/feed"), std::string::npos) << proxy.Log();
}

TEST_F(HttpCliProxyTest, CredentialsGoOnlyWithAuthenticate) {
    test::Tinyproxy proxy("reader", "s3cret");
    TProxy settings{.Enabled = true,
                    .Address = "127.0.0.1",
                    .Port = std::to_string(proxy.port()),
                    .Authenticate = false,
                    .Username = "reader",
                    .Password = "s3cret"};
    // The name and password are filled in, but the switch is off, so they must not be sent. The
    // proxy's refusal comes back as an ordinary HTTP status.
    client_.SetProxy(settings);
    const Transfer refused = Fetch(client_, server_.Url("/feed"));
    EXPECT_EQ(refused.statusCode, 407);
    EXPECT_EQ(refused.Reason(), "Proxy authentication required");

    // Only the switch changes, and the client that was just refused must get through with its next
    // request.
    settings.Authenticate = true;
    client_.SetProxy(settings);
    const Transfer admitted = Fetch(client_, server_.Url("/feed"));
    EXPECT_EQ(admitted.statusCode, 200);
    EXPECT_EQ(admitted.body, "<rss>feed</rss>");
}

} // namespace
} // namespace quillfox
