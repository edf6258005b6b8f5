#pragma once

#include "shell/atomic_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillfox {

// The proxy password is sealed with a secret box (XSalsa20-Poly1305) under a random key of
// this user, kept in `keyFile` with mode 0600, and stored as standard Base64 of nonce and box.

// The stored form of `plain`: empty for an empty password. Makes the key file when it is
// missing (or unusable); fails with a message naming the key file when it cannot.
struct TProtectedPassword {
    TWriteResult Result;
    std::string Stored;
};
TProtectedPassword ProtectPassword(std::string_view plain, const std::string& keyFile);

// The password inside a stored value; nothing when the value is not Base64 of a box that opens
// with this user's key (it is then a password written in plain text).
std::optional<std::string> UnprotectPassword(std::string_view stored, const std::string& keyFile);

// The stored value read as the settings file does: the opened password, or the value itself.
std::string OpenStoredPassword(std::string_view stored, const std::string& keyFile);

} // namespace quillfox
