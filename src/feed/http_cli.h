#pragma once

#include "feed/curl_transfer.h"
#include "feed/feed_body_limit.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace quillfox {

// An asynchronous HTTP GET client over libcurl's multi interface, driven by the event loop of
// the thread that owns it: Get() returns at once and the transfer runs between other events, so
// the owner's thread never blocks. Events arrive on that thread in this order: Cookie (for each
// Set-Cookie header), DocBegin (once, when the final response's body begins, also when it is
// empty), DocData (as pieces of the body arrive), RequestDone (once per started request).
//
// Every request is a CurlTransfer (curl_transfer.h) with the fixed Accept text, the configured
// User-Agent, no Referer, From, server credentials or If-Modified-Since; only the final response
// of its redirections reaches the events. The cookie kept by the client is sent unchanged as the
// Cookie header of each later request; every Set-Cookie value replaces it. The body is collected
// in memory, up to kMostFeedBodyBytes. A connect time-out and a stall time-out (no byte for a
// while) end a dead request with 10060 "Connection timed out"; a transfer that keeps sending,
// however slowly, is never cut. Ending a request never waits for the network, not even for a
// name lookup that hangs.
class HttpCli : public QObject {
    Q_OBJECT

public:
    explicit HttpCli(QObject* parent = nullptr);
    ~HttpCli() override;
    HttpCli(const HttpCli&) = delete;
    HttpCli& operator=(const HttpCli&) = delete;

    // Settings for the next Get().
    void SetAgent(std::string agent) { agent_ = std::move(agent); }
    // Applied by the rule of the proxy settings: a proxy only with Enabled, credentials only with
    // Authenticate, and never the environment's proxy.
    void SetProxy(const TProxy& proxy) { proxy_ = proxy; }
    // The limits of the next requests; the program's own unless a test changes them. A body
    // beyond the cap ends with kErrTooLarge, a stall with 10060.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { limits_.ConnectTimeout = timeout; }
    void SetStallTimeout(std::chrono::milliseconds timeout) { limits_.StallTimeout = timeout; }
    void SetMaxBodySize(std::int64_t bytes) { limits_.MaxBodySize = bytes; }

    // The cookie text sent with every request (empty: no Cookie header).
    const std::string& CookieText() const { return cookie_; }
    void SetCookieText(std::string cookie) { cookie_ = std::move(cookie); }

    // Starts a GET and returns true; false when it cannot start (a request runs already, or the
    // transfer cannot be set up) and then no event follows.
    bool Get(const std::string& url);
    // Ends the running request at once; no further event of it is delivered. Safe to call from
    // inside an event handler and when nothing runs.
    void Abort();
    bool Busy() const { return busy_; }

    // Values of the current or last request.
    std::int64_t ContentLength() const { return contentLength_; } // -1 without Content-Length
    std::int64_t RcvdCount() const { return static_cast<std::int64_t>(body_.size()); }
    int StatusCode() const { return statusCode_; }
    const std::string& Body() const { return body_; }
    // Hands the received body over and leaves the client's copy empty.
    std::string TakeBody();

Q_SIGNALS:
    void Cookie(const QByteArray& data);
    void DocBegin(qint64 contentLength);
    void DocData(qint64 rcvdCount);
    // errCode: 0, a WinSock number or one of the kErr* numbers of http_results.h.
    void RequestDone(int errCode, int statusCode);

private:
    struct SocketWatch;
    static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* client, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* client);
    // Makes the multi handle at the first request; false when libcurl cannot.
    bool EnsureMulti();
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* client);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* client);

    void WatchSocket(curl_socket_t socket, int what);
    void DropSocket(curl_socket_t socket);
    void Drive(curl_socket_t socket, int eventMask);
    void WriteRequestNow();
    void FlushEvents();
    void NoteStatusLine(curl_socket_t socket);
    void Finish(CURLcode result);
    void Complete(int errCode, bool documentBegins);
    void FailLater(int errCode);
    void Stop();

    CurlMultiHandle multi_;
    std::unique_ptr<CurlTransfer> transfer_; // the current or last request
    QTimer timer_;
    QTimer stallTimer_;
    std::map<curl_socket_t, std::unique_ptr<SocketWatch>> sockets_;

    std::string agent_;
    TProxy proxy_;
    std::string cookie_;
    TTransferLimits limits_; // the program's, with the feed's body cap

    bool busy_ = false;
    std::uint64_t generation_ = 0; // counts requests, so a stale event can tell it is stale
    std::string url_;
    std::string body_;
    std::int64_t contentLength_ = -1;
    int statusCode_ = 0;
    std::vector<QByteArray> pendingCookies_;
    bool bodyStarted_ = false;
    bool docBegunSent_ = false;
    std::int64_t reportedCount_ = 0;
    bool tooLarge_ = false;
    bool outOfMemory_ = false;
    // libcurl refuses a status line whose status it does not accept (below 100, say) without
    // telling the status; the line is read from the connection while the answer is awaited.
    bool awaitingStatusLine_ = false;
    std::optional<int> refusedStatus_;
};

// What is known of a finished transfer besides libcurl's result, to name its failure truly.
struct TTransferFacts {
    long osErrno = 0;         // the operating system's error of the failure, 0 for none
    bool requestSent = false; // the request went out, so an answer was being read
    bool statusKnown = false; // libcurl accepted the answer's status line
    bool bodyStarted = false; // the body of the final answer had begun
    bool tooLarge = false;    // the body went beyond the accepted size
    bool outOfMemory = false; // the body could not be stored
};

// The transport error number for a finished libcurl transfer: 0, a WinSock number mapped from
// the failure and the operating system's error, or one of the kErr* numbers.
int TransportErrorCode(CURLcode result, const TTransferFacts& facts = {});

} // namespace quillfox
