#include "rss/address_references.h"

#include "common/utf8.h"
#include "rss/html_convert.h"

#include <array>
#include <optional>
#include <utility>

namespace quillfox {

namespace {

constexpr std::array<std::pair<std::string_view, char>, 5> kPredefined = {{
    {"&amp;", '&'},
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&quot;", '"'},
    {"&apos;", '\''},
}};

// The length of the numeric reference's syntax at the start of `text` ("&#" digits ";" or
// "&#x" hexadecimal digits ";"), or 0 when there is none. Only digits are passed over, so a
// scan that fails never passes another "&".
std::size_t NumericReferenceLength(std::string_view text) {
    if (!text.starts_with("&#"))
        return 0;
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t end = hex ? 3 : 2;
    while (end < text.size() &&
           ((text[end] >= '0' && text[end] <= '9') ||
            (hex && ((text[end] >= 'a' && text[end] <= 'f') || (text[end] >= 'A' && text[end] <= 'F')))))
        ++end;
    if (end == text.size() || text[end] != ';')
        return 0;
    return IsCharRefSyntax(text.substr(0, end + 1)) ? end + 1 : 0;
}

// The UTF-8 form of a numeric reference that names an XML character; none otherwise.
std::optional<std::string> DecodeNumericReference(std::string_view reference) {
    try {
        return Utf8FromCodePoint(CharRefToCodePoint(reference));
    } catch (const XmlCharRefError&) {
        return std::nullopt; // out of range, a surrogate or no XML character: kept as it is
    }
}

} // namespace

std::string DecodeAddressReferences(std::string_view address) {
    std::string decoded;
    decoded.reserve(address.size());
    std::size_t i = 0;
    while (i < address.size()) {
        const std::size_t amp = address.find('&', i);
        if (amp == std::string_view::npos) {
            decoded.append(address.substr(i));
            break;
        }
        decoded.append(address.substr(i, amp - i));
        const std::string_view rest = address.substr(amp);
        i = amp + 1;
        bool replaced = false;
        for (const auto& [reference, character] : kPredefined) {
            if (rest.starts_with(reference)) {
                decoded.push_back(character);
                i = amp + reference.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (const std::size_t length = NumericReferenceLength(rest); length > 0) {
            if (const std::optional<std::string> character = DecodeNumericReference(rest.substr(0, length))) {
                decoded.append(*character);
                i = amp + length;
                continue;
            }
        }
        decoded.push_back('&');
    }
    return decoded;
}

} // namespace quillfox
