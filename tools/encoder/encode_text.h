#pragma once

// The inverse of DecodeText: Base64 over the program's own alphabet. Used only where texts are
// prepared (the build's encoder, and tests that make update information); the program itself
// never encodes.

#include "common/code_cript.h"

#include <string>
#include <string_view>

namespace quillfox {

inline std::string EncodeText(std::string_view plain) {
    std::string encoded;
    for (std::size_t i = 0; i < plain.size(); i += 3) {
        const auto byte = [&](std::size_t at) {
            return at < plain.size() ? static_cast<unsigned char>(plain[at]) : 0u;
        };
        const unsigned b0 = byte(i), b1 = byte(i + 1), b2 = byte(i + 2);
        encoded += kCodeAlphabet[b0 >> 2];
        encoded += kCodeAlphabet[((b0 & 3u) << 4) | (b1 >> 4)];
        encoded += i + 1 < plain.size() ? kCodeAlphabet[((b1 & 15u) << 2) | (b2 >> 6)] : '=';
        encoded += i + 2 < plain.size() ? kCodeAlphabet[b2 & 63u] : '=';
    }
    return encoded;
}

} // namespace quillfox
