#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// `text` with the ASCII letters in lower case; other bytes stay.
std::string AsciiLower(std::string_view text);

// "&", "<", ">", "\"" and "'" written as character references: safe as text and as an attribute
// value in quotes.
std::string EscapeHtml(std::string_view text);

} // namespace quillfox
