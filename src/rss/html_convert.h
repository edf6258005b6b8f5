#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillfox {

// Raised when a numeric character reference does not name an XML character. Its text is
// "<reference> is not a valid XmlCharRef value.".
class XmlCharRefError : public std::runtime_error {
public:
    explicit XmlCharRefError(std::string_view reference);
};

inline constexpr std::size_t kEntityCount = 133;

// The named entities a headline may use ("&" name ";"), and, paired by position, the decimal
// reference each one stands for. The first match wins, so the second "circ" and "tilde" are
// never reached.
extern const std::array<std::string_view, kEntityCount> NamedEntities;
extern const std::array<std::string_view, kEntityCount> NumericEntities;

// "&#" decimal digits ";" or "&#x" hexadecimal digits ";" (lower-case x), at least one digit.
bool IsCharRefSyntax(std::string_view reference);

// The Char production of XML 1.0 below U+10000 (9, 10, 13, U+0020 to U+FFFD).
bool IsXmlCodePoint(std::int64_t value);

// The code point of a numeric character reference; raises XmlCharRefError when the reference
// is malformed, out of range, a surrogate or not an XML character.
char32_t CharRefToCodePoint(std::string_view reference);

// The character of a numeric character reference as UTF-8 bytes (the program's 8-bit text);
// raises XmlCharRefError like CharRefToCodePoint.
std::string CharRefToWide(std::string_view reference);

// Every numeric reference ("&#" up to the first ";" that lies less than `reach` characters
// after the "&", or anywhere with npos) replaced by its character in UTF-8, decoding
// references that replacements make in turn. Raises XmlCharRefError for a reference that
// names no XML character.
std::string DecodeNumericCharRefs(std::string_view text, std::size_t reach);

// One line of plain text from a headline: CR LF pairs removed, tags removed, blanks collapsed,
// named entities and numeric references decoded. Raises XmlCharRefError for a numeric
// reference that names no XML character.
std::string HtmlToPlainText(std::string_view text);

} // namespace quillfox
