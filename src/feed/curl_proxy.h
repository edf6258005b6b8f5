#pragma once

#include "feed/proxy.h"

#include <curl/curl.h>

namespace quillfox {

// Applies the proxy settings to an easy handle before a request. With Enabled set the request
// goes to Address:Port, with the credentials only when Authenticate is set. With Enabled clear
// it goes directly to the server, whatever proxy the environment names.
void ApplyProxySettings(CURL* handle, const TProxy& proxy);

} // namespace quillfox
