#pragma once

#include "feed/proxy.h"

#include <string>
#include <string_view>

namespace quillfox {

struct TSystemProxy {
    std::string Host; // empty: no proxy
    std::string Port;
};

// The desktop's proxy for addresses of a protocol ("http"), as libproxy reports it: the desktop
// session's settings where there are any, otherwise the proxy environment variables (http_proxy,
// HTTP_PROXY). The probe address is the feed address when it uses that protocol, so exceptions
// for hosts apply. Host (in lower case) and port come from libproxy's first answer; a port left
// out is the protocol's default. "direct://", an answer that is no HTTP proxy (SOCKS, a
// configuration script it could not run) and any failure give both empty. User names and
// passwords in the answer are dropped.
TSystemProxy DetectSystemProxy(std::string_view protocol);

// Reads one libproxy answer ("http://host:port", "host:port", "direct://") as above.
TSystemProxy ProxyFromAnswer(std::string_view answer);

// Takes a detected proxy into the settings: Address and Port, and Enabled exactly when both are
// non-empty. Credentials and Authenticate are left as they are.
inline void TakeDetectedProxy(TProxy& settings, const TSystemProxy& detected) {
    settings.Address = detected.Host;
    settings.Port = detected.Port;
    settings.Enabled = !detected.Host.empty() && !detected.Port.empty();
}

} // namespace quillfox
