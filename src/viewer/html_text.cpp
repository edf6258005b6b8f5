/*
 * Text helpers that work byte by byte and return a new string.
 */
#include "viewer/html_text.h"

namespace quillfox {

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 letters outside ASCII stay
// intact.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Escapes both quote kinds, so the result also fits inside a quoted attribute. Existing entities
// are escaped again: "&lt;" becomes "&amp;lt;".
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace quillfox
