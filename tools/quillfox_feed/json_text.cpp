#include "json_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstring>

namespace quillfox::cli {

namespace {

// What a byte asks of the writer.
enum class ByteKind : unsigned char {
    Plain,   // written as it is
    Escaped, // a quote, a backslash or a control character
    Lead,    // the first byte of a multi-byte character (or a byte that begins none)
};

constexpr std::array<ByteKind, 256> MakeByteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t c = 0; c < 256; ++c) {
        if (c < 0x20 || c == '"' || c == '\\')
            kinds[c] = ByteKind::Escaped;
        else if (c >= 0x80)
            kinds[c] = ByteKind::Lead;
        else
            kinds[c] = ByteKind::Plain;
    }
    return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

// Whether eight bytes read as one word hold any byte that is not Plain: the usual bit tricks
// for "a byte below n" and "a byte equal to c", exact when only asked whether any byte does.
bool HoldsNonPlain(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const auto below = [](std::uint64_t w, std::uint64_t n) { return (w - ones * n) & ~w & highs; };
    const auto equal = [below](std::uint64_t w, std::uint64_t c) { return below(w ^ (ones * c), 1); };
    return ((word & highs) | below(word, 0x20) | equal(word, '"') | equal(word, '\\')) != 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at` (2 to 4 bytes; no overlong form, no
// surrogate, nothing above U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t left = text.size() - at;
    const unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(byte(at + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(byte(at + 1)) || !IsContinuation(byte(at + 2)))
            return 0;
        if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(byte(at + 1)) || !IsContinuation(byte(at + 2)) ||
            !IsContinuation(byte(at + 3)))
            return 0;
        if ((lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out.append("\\\"");
        return;
    case '\\':
        out.append("\\\\");
        return;
    case '\b':
        out.append("\\b");
        return;
    case '\f':
        out.append("\\f");
        return;
    case '\n':
        out.append("\\n");
        return;
    case '\r':
        out.append("\\r");
        return;
    case '\t':
        out.append("\\t");
        return;
    default: {
        constexpr std::string_view hex = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escaped, sizeof escaped);
    }
    }
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t before = out.size();
    out.push_back('"');
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of plain characters are passed over eight bytes at a time.
        std::uint64_t word;
        while (i + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + i, sizeof word);
            if (HoldsNonPlain(word))
                break;
            i += sizeof word;
        }
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        switch (kByteKinds[c]) {
        case ByteKind::Plain:
            ++i;
            continue;
        case ByteKind::Escaped:
            out.append(text.substr(start, i - start));
            AppendEscape(out, c);
            start = ++i;
            continue;
        case ByteKind::Lead: {
            const std::size_t length = Utf8Length(text, i);
            if (length == 0) {
                out.resize(before);
                out.append(
                    nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return;
            }
            i += length;
            continue;
        }
        }
    }
    out.append(text.substr(start));
    out.push_back('"');
}

} // namespace quillfox::cli
