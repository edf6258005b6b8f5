#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillfox {

// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF; surrogates are written as
// their three-byte forms, so callers check validity first where it matters).
void AppendUtf8(std::string& out, char32_t codePoint);
std::string Utf8FromCodePoint(char32_t codePoint);

// Reads one code point at `pos` and advances `pos`. A byte that does not start a well-formed
// sequence gives kInvalidUtf8 and advances by one, so callers can copy it through unchanged.
inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Number of code points, counting every byte of a malformed sequence as one.
std::size_t CodePointCount(std::string_view text);

} // namespace quillfox
