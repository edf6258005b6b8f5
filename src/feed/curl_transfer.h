#pragma once

// The one place where the program sets up a download with libcurl. The feed client (driven by
// its thread's event loop) and the update download (on a thread of its own) each drive their
// transfer as their threading needs, and both take the request, the proxy, TLS, the time-outs,
// the redirections and the body cap from here.

#include "feed/curl_handle.h"
#include "feed/proxy.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quillfox {

// The limits of a download. Every download of the program has the same ones except the body
// cap, which each caller states.
struct TTransferLimits {
    // A body longer than this ends the transfer with a failure instead of exhausting memory or
    // disk.
    std::int64_t MaxBodySize = 0;
    // Redirections followed (http and https addresses only); one more ends the transfer.
    long MaxRedirections = 10;
    // The longest time to connect, the name lookup and a proxy included.
    std::chrono::milliseconds ConnectTimeout = std::chrono::seconds(30);
    // The longest time without any activity on the connection (a byte arriving, the request
    // going out). The driver of the transfer keeps it, since it sees the socket's activity:
    // libcurl's own low-speed limit is an average over a window and would cut a transfer that is
    // slow but alive.
    std::chrono::milliseconds StallTimeout = std::chrono::seconds(60);
};

// What to fetch.
struct TTransferRequest {
    std::string Url;
    std::string Agent;                // the User-Agent header
    std::vector<std::string> Headers; // further header lines, "Name: value"
    std::string Cookie;               // the Cookie header; none when empty
    TProxy Proxy;
    TTransferLimits Limits;
};

// One GET as every download of the program makes it: HTTP/1.0 over a fresh connection that is
// closed at the end; http and https only; redirections followed within the limits; the server's
// certificate and name verified for https; no signals; a body beyond the cap refused. The proxy:
// with Enabled set the request goes to Address:Port (a port that is no number is 80), with the
// credentials only when Authenticate is set; with Enabled clear it goes directly to the server,
// whatever proxy the environment names. Ending the transfer never waits for a name lookup that is
// still running (it finishes on its own).
//
// The owner adds the body and header callbacks and drives the transfer in a multi handle. The
// transfer keeps the texts libcurl reads from, and leaves its multi handle before it goes.
class CurlTransfer {
public:
    explicit CurlTransfer(TTransferRequest request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // False when libcurl could not make the handle or its header list; nothing is sent then.
    bool Ready() const { return easy_ && headers_; }
    CURL* Handle() const { return easy_.get(); }
    const TTransferLimits& Limits() const { return request_.Limits; }

    // `write` receives the body (libcurl's write callback, with `data` as its last argument).
    void OnBody(curl_write_callback write, void* data);
    // `header` receives each line of each answer's head, the final answer's and those before it.
    void OnHeader(curl_write_callback header, void* data);

    // Joins `multi`, which then drives the transfer; false when libcurl refuses.
    bool Join(CURLM* multi);
    // Leaves the multi handle (ending the transfer if it still runs); nothing when not in one.
    void Leave();

    // The final answer's status, 0 before one was read.
    long ResponseCode() const;

private:
    TTransferRequest request_;
    CurlEasyHandle easy_;
    CurlHeaderList headers_;
    CURLM* multi_ = nullptr;
};

// The host of `url` in lower case, without trailing dots; empty when it has none.
std::string AddressHost(const std::string& url);

} // namespace quillfox
