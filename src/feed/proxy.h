#pragma once

#include <string>

namespace quillfox {

// The proxy settings of feed requests and of the update download. The password is plain in
// memory; the settings file keeps it protected.
struct TProxy {
    bool Autodetect = false; // take Enabled, Address and Port from the desktop's proxy at start
    bool Enabled = false;    // requests go through the proxy
    std::string Address;     // proxy host name or address
    std::string Port;        // proxy port, as text
    bool Authenticate = false;
    std::string Username;
    std::string Password;

    friend bool operator==(const TProxy&, const TProxy&) = default;
};

} // namespace quillfox
