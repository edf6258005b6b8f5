#pragma once

// Character rules of the program's texts that look at ASCII alone: every other byte, UTF-8 ones
// included, is left as it is, whatever the locale says.

#include <algorithm>
#include <string>
#include <string_view>

namespace quillfox {

constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 'A' to 'Z' become 'a' to 'z'; any other byte stays.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

constexpr bool EqualsNoCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Spaces and tabs, the blanks around values in the program's files and headers.
inline constexpr std::string_view kBlanks = " \t";

constexpr std::string_view TrimLeft(std::string_view text, std::string_view characters = kBlanks) {
    const auto first = text.find_first_not_of(characters);
    return text.substr(first == std::string_view::npos ? text.size() : first);
}

constexpr std::string_view TrimRight(std::string_view text, std::string_view characters = kBlanks) {
    const auto last = text.find_last_not_of(characters);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// `text` without the blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) { return TrimRight(TrimLeft(text)); }

} // namespace quillfox
