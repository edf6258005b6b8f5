#pragma once

#include "common/secret_text.h"

#include <string>

namespace quillfox {

// The proxy settings of feed requests and of the update download. The password is plain in
// guarded memory that core dumps leave out; the settings file keeps it protected.
struct TProxy {
    bool Autodetect = false; // take Enabled, Address and Port from the desktop's proxy at start
    bool Enabled = false;    // requests go through the proxy
    std::string Address;     // proxy host name or address
    std::string Port;        // proxy port, as text
    bool Authenticate = false;
    std::string Username;
    TSecretText Password;

    friend bool operator==(const TProxy&, const TProxy&) = default;
};

// What the desktop's proxy detection found for http addresses; both empty when none.
struct TDetectedProxy {
    std::string Host;
    std::string Port;
};

// Takes a detected proxy into the settings: Address and Port, and Enabled exactly when both are
// non-empty. Credentials and Authenticate are left as they are.
inline void TakeDetectedProxy(TProxy& settings, const TDetectedProxy& detected) {
    settings.Address = detected.Host;
    settings.Port = detected.Port;
    settings.Enabled = !detected.Host.empty() && !detected.Port.empty();
}

} // namespace quillfox
