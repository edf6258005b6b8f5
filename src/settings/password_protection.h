#pragma once

#include "common/atomic_file.h"
#include "settings/settings_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillfox {

// The proxy password is sealed with a secret box (XSalsa20-Poly1305) under a random key of
// this user, kept in a key file of mode 0600 beside the settings, and stored as standard Base64
// of nonce and box. The key file is only used as a regular file: a symbolic link in its place
// is not read (the link is replaced when a new key is made), and its mode is never changed
// through a link.

struct TProtectedPassword {
    TOutcome Result;    // a failure names the key file and the reason
    std::string Stored; // the value for the settings file
};

// The stored form of `plain`: empty for an empty password. Makes the key file when it is
// missing or unusable; fails when it cannot be written. The key file is made once: of several
// programs making it at the same time one key lands on the disk and all of them seal with it.
TProtectedPassword ProtectPassword(std::string_view plain, const std::string& keyFile);

// The password inside a stored value, opened into guarded memory; nothing when the value is not Base64 of a
// box that opens with this user's key.
std::optional<TSecretText> UnprotectPassword(std::string_view stored, const std::string& keyFile);

// True for a value of the sealed form: standard Base64 (padded, no other characters) of at
// least a nonce and an authenticator. A password typed in plain text practically never is.
bool IsSealedForm(std::string_view stored);

// The stored value read as the settings file does: the opened password; for sealed data that
// this user's key does not open (lost, unreadable or another key), an empty password marked
// Unopened; otherwise the value itself, a password written in plain text.
TOpenedPassword OpenStoredPassword(std::string_view stored, const std::string& keyFile);

} // namespace quillfox
