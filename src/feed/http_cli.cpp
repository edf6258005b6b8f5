#include "feed/http_cli.h"

#include "common/ascii_text.h"
#include "feed/http_results.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>

namespace quillfox {

namespace {

constexpr const char* kAcceptHeader = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

// Names under the reserved top-level domain "invalid" never resolve; answering at once keeps a
// request for one from waiting on a name server.
bool HostIsReservedInvalid(const std::string& url) {
    const std::string name = AddressHost(url);
    return name == "invalid" || (name.size() > 8 && name.ends_with(".invalid"));
}

// A large body is written once into fresh memory, and on many machines the page faults of that
// first touch cost more than the transfer itself. Asking for huge pages on the aligned inside of
// the reserved buffer turns thousands of faults into a few; the advice changes no contents.
void AdviseHugePages(char* buffer, std::size_t size) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (size < 4 * kHugePage)
        return;
    const auto first = (reinterpret_cast<std::uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(kHugePage - 1);
    if (last > first)
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

} // namespace

int TransportErrorCode(CURLcode result, const TTransferFacts& facts) {
    const int fromOs = WinSockCodeFromErrno(static_cast<int>(facts.osErrno));
    switch (result) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return 11001;
    case CURLE_COULDNT_CONNECT:
        return fromOs != 0 ? fromOs : 10061;
    case CURLE_OPERATION_TIMEDOUT:
        return 10060;
    case CURLE_SEND_ERROR:
        return fromOs != 0 ? fromOs : 10054;
    case CURLE_RECV_ERROR:
        // Without an error of the socket, an answer that libcurl began to read and then gave up
        // on broke the rules of HTTP (a malformed chunk, say).
        if (fromOs != 0)
            return fromOs;
        return facts.statusKnown ? kErrBadResponse : 10054;
    case CURLE_GOT_NOTHING:
        return kErrNoAnswer;
    case CURLE_PARTIAL_FILE:
        return kErrIncompleteBody;
    case CURLE_TOO_MANY_REDIRECTS:
        return kErrTooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return kErrCertificate;
    case CURLE_SSL_CONNECT_ERROR:
        return kErrSecureConnection;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // After the request went out and before any status was accepted, it was the answer's
        // status line that libcurl refused, not the address.
        return facts.requestSent && !facts.statusKnown ? kErrBadResponse : kErrBadAddress;
    case CURLE_URL_MALFORMAT:
        return kErrBadAddress;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return kErrBadResponse;
    case CURLE_FILESIZE_EXCEEDED:
        return kErrTooLarge;
    case CURLE_OUT_OF_MEMORY:
        // While the answer's head is read, libcurl reports a header line beyond its bound (100
        // KiB) as out of memory; the body is stored by this client, which says so itself.
        return facts.requestSent && !facts.bodyStarted ? kErrHeaderTooLong : kErrOutOfMemory;
    case CURLE_WRITE_ERROR:
        if (facts.tooLarge)
            return kErrTooLarge;
        return facts.outOfMemory ? kErrOutOfMemory : kErrTransferFailed;
    default:
        return kErrTransferFailed;
    }
}

// The notifiers that watch one socket for libcurl.
struct HttpCli::SocketWatch {
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

HttpCli::HttpCli(QObject* parent) : QObject(parent) {
    limits_.MaxBodySize = kMostFeedBodyBytes;
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Drive(CURL_SOCKET_TIMEOUT, 0); });
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, [this] {
        if (!busy_)
            return;
        statusCode_ = static_cast<int>(transfer_->ResponseCode());
        Complete(10060, false);
    });
}

bool HttpCli::EnsureMulti() {
    if (multi_)
        return true;
    // Made with the first request: libcurl's set-up (its TLS library's among it) costs time and
    // memory that the program's start, before its window shows, need not pay.
    multi_.reset(curl_multi_init());
    if (!multi_)
        return false;
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &HttpCli::OnSocket);
    curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &HttpCli::OnTimer);
    curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
    return true;
}

HttpCli::~HttpCli() {
    Stop();
    // The transfer goes before the multi handle it may still be known to.
    transfer_.reset();
    multi_.reset();
}

std::string HttpCli::TakeBody() {
    std::string taken = std::move(body_);
    body_ = std::string();
    return taken;
}

bool HttpCli::Get(const std::string& url) {
    if (busy_ || !EnsureMulti())
        return false;
    // A fresh transfer for every request, so that nothing of the last one (an operating-system
    // error number, say) is read as part of this one.
    auto fresh = std::make_unique<CurlTransfer>(TTransferRequest{.Url = url,
                                                                 .Agent = agent_,
                                                                 .Headers = {kAcceptHeader},
                                                                 .Cookie = cookie_,
                                                                 .Proxy = proxy_,
                                                                 .Limits = limits_});
    if (!fresh->Ready())
        return false;
    transfer_ = std::move(fresh);
    ++generation_;
    url_ = url;
    body_ = std::string();
    contentLength_ = -1;
    statusCode_ = 0;
    pendingCookies_.clear();
    bodyStarted_ = false;
    docBegunSent_ = false;
    reportedCount_ = 0;
    tooLarge_ = false;
    outOfMemory_ = false;
    awaitingStatusLine_ = true;
    refusedStatus_.reset();

    if (HostIsReservedInvalid(url_)) {
        FailLater(11001);
        return true;
    }

    transfer_->OnHeader(&HttpCli::OnHeader, this);
    transfer_->OnBody(&HttpCli::OnWrite, this);
    if (!transfer_->Join(multi_.get()))
        return false;
    busy_ = true;
    stallTimer_.start(transfer_->Limits().StallTimeout);
    // The connection is begun now, not at libcurl's first timer, which would wait behind all
    // the event loop holds (the first paint of a window just shown). What this step produced,
    // an end at once included, is delivered on the loop's next turn, as before.
    int running = 0;
    curl_multi_socket_action(multi_.get(), CURL_SOCKET_TIMEOUT, 0, &running);
    WriteRequestNow();
    timer_.start(0);
    return true;
}

// A connection made at once (one to this machine, or one kept from the last request) is given
// its request now as well, not when the loop next looks at its socket, after the paints it
// holds: the server's work then overlaps the window's. Only writing is done here; what comes
// back is read and delivered on the loop's turns, as ever.
void HttpCli::WriteRequestNow() {
    // A few steps at most: connecting, then writing the request.
    for (int step = 0; step < 4; ++step) {
        std::vector<pollfd> waiting;
        for (const auto& [socket, watch] : sockets_) {
            if (watch->write && watch->write->isEnabled())
                waiting.push_back({socket, POLLOUT, 0});
        }
        if (waiting.empty() || ::poll(waiting.data(), waiting.size(), 0) <= 0)
            return;
        for (const pollfd& ready : waiting) {
            if (ready.revents == 0)
                continue;
            // As a loop's turn would: a broken answer already there is noted before libcurl
            // reads it.
            NoteStatusLine(ready.fd);
            const int mask =
                CURL_CSELECT_OUT | ((ready.revents & (POLLERR | POLLHUP)) != 0 ? CURL_CSELECT_ERR : 0);
            int running = 0;
            curl_multi_socket_action(multi_.get(), ready.fd, mask, &running);
        }
    }
}

void HttpCli::FailLater(int errCode) {
    busy_ = true;
    const std::uint64_t generation = generation_;
    QTimer::singleShot(0, this, [this, generation, errCode] {
        if (generation != generation_ || !busy_)
            return;
        busy_ = false;
        Q_EMIT RequestDone(errCode, 0);
    });
}

void HttpCli::Abort() {
    if (!busy_)
        return;
    Stop();
    busy_ = false;
    ++generation_;
}

void HttpCli::Stop() {
    if (transfer_)
        transfer_->Leave();
    timer_.stop();
    stallTimer_.stop();
    while (!sockets_.empty())
        DropSocket(sockets_.begin()->first);
}

int HttpCli::OnSocket(CURL*, curl_socket_t socket, int what, void* client, void*) {
    static_cast<HttpCli*>(client)->WatchSocket(socket, what);
    return 0;
}

int HttpCli::OnTimer(CURLM*, long timeoutMs, void* client) {
    auto* self = static_cast<HttpCli*>(client);
    if (timeoutMs < 0)
        self->timer_.stop();
    else
        self->timer_.start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void HttpCli::WatchSocket(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        DropSocket(socket);
        return;
    }
    auto& watch = sockets_[socket];
    if (!watch)
        watch = std::make_unique<SocketWatch>();
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !watch->read) {
        watch->read = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        connect(watch->read.get(), &QSocketNotifier::activated, this,
                [this, socket] { Drive(socket, CURL_CSELECT_IN); });
    }
    if (wantWrite && !watch->write) {
        watch->write = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        connect(watch->write.get(), &QSocketNotifier::activated, this,
                [this, socket] { Drive(socket, CURL_CSELECT_OUT); });
    }
    if (watch->read)
        watch->read->setEnabled(wantRead);
    if (watch->write)
        watch->write->setEnabled(wantWrite);
}

void HttpCli::DropSocket(curl_socket_t socket) {
    const auto found = sockets_.find(socket);
    if (found == sockets_.end())
        return;
    // The notifier may be the one whose signal is being handled: disable it now, delete it later.
    for (auto* notifier : {&found->second->read, &found->second->write}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->disconnect(this);
            notifier->release()->deleteLater();
        }
    }
    sockets_.erase(found);
}

void HttpCli::Drive(curl_socket_t socket, int eventMask) {
    if (!busy_)
        return;
    if (socket != CURL_SOCKET_TIMEOUT) {
        // Activity on the connection: the stall limit counts from here again.
        stallTimer_.start(transfer_->Limits().StallTimeout);
        if ((eventMask & CURL_CSELECT_IN) != 0)
            NoteStatusLine(socket);
    }
    int running = 0;
    curl_multi_socket_action(multi_.get(), socket, eventMask, &running);
    const std::uint64_t generation = generation_;
    QPointer<HttpCli> alive(this);
    FlushEvents();
    if (!alive || generation != generation_ || !busy_)
        return;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == transfer_->Handle()) {
            Finish(message->data.result);
            return;
        }
    }
}

// Delivers what the last step of the transfer produced, outside libcurl's callbacks, so that a
// handler may call Abort() or start the next request.
void HttpCli::FlushEvents() {
    const std::uint64_t generation = generation_;
    QPointer<HttpCli> alive(this);
    auto stillCurrent = [&] { return alive && generation == generation_ && busy_; };
    std::vector<QByteArray> cookies;
    cookies.swap(pendingCookies_);
    for (const QByteArray& cookie : cookies) {
        Q_EMIT Cookie(cookie);
        if (!stillCurrent())
            return;
    }
    if (bodyStarted_ && !docBegunSent_) {
        docBegunSent_ = true;
        Q_EMIT DocBegin(contentLength_);
        if (!stillCurrent())
            return;
    }
    if (RcvdCount() > reportedCount_) {
        reportedCount_ = RcvdCount();
        Q_EMIT DocData(reportedCount_);
    }
}

// Looks at the start of what arrived, without taking it, while a status line is awaited.
void HttpCli::NoteStatusLine(curl_socket_t socket) {
    if (!awaitingStatusLine_ || bodyStarted_)
        return;
    char head[32];
    const ssize_t got = ::recv(socket, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0)
        return;
    if (const std::optional<int> status = StatusOfStatusLine({head, static_cast<std::size_t>(got)}))
        refusedStatus_ = status;
}

void HttpCli::Finish(CURLcode result) {
    CURL* easy = transfer_->Handle();
    TTransferFacts facts;
    long status = 0;
    long requestSize = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &facts.osErrno);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize);
    statusCode_ = static_cast<int>(status);
    if (!bodyStarted_) {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        contentLength_ = length;
    }
    facts.requestSent = requestSize > 0;
    facts.statusKnown = status != 0;
    facts.bodyStarted = bodyStarted_;
    facts.tooLarge = tooLarge_;
    facts.outOfMemory = outOfMemory_;
    if (result == CURLE_UNSUPPORTED_PROTOCOL && facts.requestSent && !facts.statusKnown && refusedStatus_) {
        // The final answer's status is one that libcurl does not accept (below 100, say): it
        // ends the request as any other failing status does, and no document began.
        statusCode_ = *refusedStatus_;
        Complete(0, false);
        return;
    }
    Complete(TransportErrorCode(result, facts), true);
}

void HttpCli::Complete(int errCode, bool documentBegins) {
    Stop();

    const std::uint64_t generation = generation_;
    QPointer<HttpCli> alive(this);
    if (errCode == 0 && documentBegins && !docBegunSent_) {
        // An empty body still begins (and ends) a document.
        docBegunSent_ = true;
        Q_EMIT DocBegin(contentLength_);
        if (!alive || generation != generation_ || !busy_)
            return;
    }
    busy_ = false;
    Q_EMIT RequestDone(errCode, statusCode_);
}

std::size_t HttpCli::OnHeader(char* data, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<HttpCli*>(client);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // libcurl accepted this status line; the next one comes after this head's end.
        self->awaitingStatusLine_ = false;
        self->refusedStatus_.reset();
    } else if (line == "\r\n" || line == "\n") {
        self->awaitingStatusLine_ = true;
    }
    constexpr std::string_view kSetCookie = "Set-Cookie:";
    if (StartsWithNoCase(line, kSetCookie)) {
        const std::string_view value = TrimRight(TrimLeft(line.substr(kSetCookie.size())), "\r\n \t");
        self->cookie_.assign(value);
        self->pendingCookies_.emplace_back(value.data(), static_cast<qsizetype>(value.size()));
    }
    return size * count;
}

std::size_t HttpCli::OnWrite(char* data, std::size_t size, std::size_t count, void* client) {
    auto* self = static_cast<HttpCli*>(client);
    const std::size_t bytes = size * count;
    if (!self->bodyStarted_) {
        self->bodyStarted_ = true;
        curl_off_t length = -1;
        curl_easy_getinfo(self->transfer_->Handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        self->contentLength_ = length;
        self->statusCode_ = static_cast<int>(self->transfer_->ResponseCode());
        const std::int64_t maxBodySize = self->transfer_->Limits().MaxBodySize;
        if (length > 0 && length <= maxBodySize) {
            try {
                self->body_.reserve(static_cast<std::size_t>(length));
                AdviseHugePages(self->body_.data(), self->body_.capacity());
            } catch (const std::bad_alloc&) {
                // Grow as the body arrives instead.
            }
        }
    }
    if (static_cast<std::int64_t>(self->body_.size() + bytes) > self->transfer_->Limits().MaxBodySize) {
        self->tooLarge_ = true;
        return 0;
    }
    try {
        self->body_.append(data, bytes);
    } catch (const std::bad_alloc&) {
        self->outOfMemory_ = true;
        return 0;
    }
    return bytes;
}

} // namespace quillfox
