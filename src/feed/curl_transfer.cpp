#include "feed/curl_transfer.h"

#include "common/ascii_text.h"

#include <charconv>

namespace quillfox {

namespace {

// A large body arrives in fewer, larger pieces.
constexpr long kReceiveBufferSize = 256 * 1024;

void ApplyProxy(CURL* handle, const TProxy& proxy) {
    if (!proxy.Enabled || proxy.Address.empty()) {
        // An empty proxy text also keeps libcurl from taking http_proxy from the environment.
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, nullptr);
        return;
    }
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.Address.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    // A port that is no number (typed by hand) falls back to the usual HTTP proxy port; libcurl's
    // own default would be 1080.
    long port = 80;
    const char* first = proxy.Port.data();
    const char* last = first + proxy.Port.size();
    const auto parsed = std::from_chars(first, last, port);
    if (parsed.ec != std::errc() || parsed.ptr != last || port <= 0 || port > 65535)
        port = 80;
    curl_easy_setopt(handle, CURLOPT_PROXYPORT, port);
    // The proxy is used for every host: no_proxy from the environment does not apply.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    if (proxy.Authenticate) {
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxy.Username.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxy.Password.CString());
        curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    } else {
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, nullptr);
    }
}

} // namespace

CurlTransfer::CurlTransfer(TTransferRequest request) : request_(std::move(request)), easy_(curl_easy_init()) {
    for (const std::string& line : request_.Headers)
        AppendHeader(headers_, line.c_str());
    if (!Ready())
        return;
    CURL* handle = easy_.get();
    const TTransferLimits& limits = request_.Limits;
    curl_easy_setopt(handle, CURLOPT_URL, request_.Url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, limits.MaxRedirections);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request_.Agent.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
    if (!request_.Cookie.empty())
        curl_easy_setopt(handle, CURLOPT_COOKIE, request_.Cookie.c_str());
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.ConnectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBodySize));
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    // HTTP/1.0 ends the connection with the answer; keeping none also means that no socket of an
    // earlier transfer stays known to libcurl after its driver stopped watching it.
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Removing the handle while its name lookup still runs leaves the lookup thread to end by
    // itself instead of joining it: a hanging name server cannot hold up a stop.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    ApplyProxy(handle, request_.Proxy);
}

CurlTransfer::~CurlTransfer() { Leave(); }

void CurlTransfer::OnBody(curl_write_callback write, void* data) {
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, data);
}

void CurlTransfer::OnHeader(curl_write_callback header, void* data) {
    curl_easy_setopt(easy_.get(), CURLOPT_HEADERFUNCTION, header);
    curl_easy_setopt(easy_.get(), CURLOPT_HEADERDATA, data);
}

bool CurlTransfer::Join(CURLM* multi) {
    if (!Ready() || multi == nullptr || multi_ != nullptr)
        return false;
    if (curl_multi_add_handle(multi, easy_.get()) != CURLM_OK)
        return false;
    multi_ = multi;
    return true;
}

void CurlTransfer::Leave() {
    if (multi_ == nullptr)
        return;
    curl_multi_remove_handle(multi_, easy_.get());
    multi_ = nullptr;
}

long CurlTransfer::ResponseCode() const {
    long status = 0;
    if (easy_)
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::string AddressHost(const std::string& url) {
    const CurlUrlHandle parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return {};
    std::string host = AsciiLowerCase(CurlUrlPart(parsed.get(), CURLUPART_HOST));
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    return host;
}

} // namespace quillfox
