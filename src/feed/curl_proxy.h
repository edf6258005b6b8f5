#pragma once

#include "feed/proxy.h"

#include <curl/curl.h>

namespace quillfox {

// Applies the proxy settings to an easy handle before a request. With Enabled set the request
// goes to Address:Port, with the credentials only when Authenticate is set. With Enabled clear
// it goes directly to the server, whatever proxy the environment names.
void ApplyProxySettings(CURL* handle, const TProxy& proxy);

// What every download of the program asks of libcurl: a GET of `url` over HTTP/1.0, http and
// https only (redirections too, at most `maxRedirections`), `agent` and `headers` sent, no
// signals, a body larger than `maxBodySize` refused, and the proxy settings above. Ending a
// request never waits for a name lookup that is still running (it finishes on its own). The
// stall limit (no byte for a while) is kept by the caller, which sees the socket's activity;
// libcurl's own low-speed limit is an average over a window and would cut a slow but live
// transfer. The strings must outlive the request.
struct TGetSettings {
    const char* url;
    const char* agent;
    curl_slist* headers;
    long maxRedirections;
    curl_off_t maxBodySize;
    const TProxy& proxy;
};
void ApplyGetSettings(CURL* handle, const TGetSettings& settings);

} // namespace quillfox
