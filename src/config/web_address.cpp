/*
 * Decides which addresses may be opened and rewrites them as valid URIs. AddressScheme reads the
 * lower-case scheme, IsOpenableAddress uses its length to find the rest of the address, and
 * EncodeForUri works byte by byte without checking the scheme.
 */
#include "config/web_address.h"

#include "common/ascii_text.h"

namespace quillfox {

namespace {

bool MayStandInUri(char c) {
    constexpr std::string_view kMarksAndDelimiters = "-._~:/?#[]@!$&'()*+,;=";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kMarksAndDelimiters.find(c) != std::string_view::npos;
}

bool StartsEscape(std::string_view text, std::size_t at) {
    // Both digits must be present: "%41" is kept, while a final "%4" becomes "%254".
    return text[at] == '%' && at + 2 < text.size() && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]);
}

} // namespace

std::string AddressScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = AsciiLower(address[i]);
        // Digits and + - . are allowed only after the first letter, so "1http:" has no scheme.
        const bool allowed =
            (c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return {};
        scheme += c;
    }
    return scheme;
}

bool IsOpenableAddress(std::string_view address) {
    const std::string scheme = AddressScheme(address);
    const std::string_view rest = address.substr(scheme.size() + (scheme.empty() ? 0 : 1));
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto")
        return !rest.empty();
    return false;
}

std::string EncodeForUri(std::string_view address) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (MayStandInUri(c) || StartsEscape(address, i)) {
            encoded += c;
            continue;
        }
        // Unsigned, so that bytes above 127 give a valid index: 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

} // namespace quillfox
