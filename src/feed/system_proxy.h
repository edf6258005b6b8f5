#pragma once

#include "feed/proxy.h"

#include <string>
#include <string_view>

namespace quillfox {

// The desktop's proxy for addresses of a protocol ("http"), as libproxy reports it: the desktop
// session's settings where there are any, otherwise the proxy environment variables (http_proxy,
// HTTP_PROXY). The probe address is the feed address when it uses that protocol, so exceptions
// for hosts apply. Host (in lower case) and port come from libproxy's first answer; a port left
// out is the protocol's default. "direct://", an answer that is no HTTP proxy (SOCKS, a
// configuration script it could not run) and any failure give both empty. User names and
// passwords in the answer are dropped.
TDetectedProxy DetectSystemProxy(std::string_view protocol);

// Reads one libproxy answer ("http://host:port", "host:port", "direct://") as above.
TDetectedProxy ProxyFromAnswer(std::string_view answer);

} // namespace quillfox
