#include "feed/curl_proxy.h"

#include <charconv>

namespace quillfox {

void ApplyGetSettings(CURL* handle, const TGetSettings& settings) {
    curl_easy_setopt(handle, CURLOPT_URL, settings.url);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, settings.maxRedirections);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, settings.agent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, settings.headers);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Removing the handle while its name lookup still runs leaves the lookup thread to end by
    // itself instead of joining it: a hanging name server cannot hold up a stop.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, settings.maxBodySize);
    ApplyProxySettings(handle, settings.proxy);
}

void ApplyProxySettings(CURL* handle, const TProxy& proxy) {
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
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxy.Password.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    } else {
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, nullptr);
    }
}

} // namespace quillfox
