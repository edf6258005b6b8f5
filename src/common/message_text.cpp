/*
 * Cuts a UTF-8 text in a single pass to both a character and a line limit, stepping by whole code
 * points.
 */
#include "common/message_text.h"

#include "common/utf8.h"

namespace quillfox {

bool IsLineBreak(char32_t character) {
    return (character >= U'\n' && character <= U'\r') || character == U'\u0085' || character == U'\u2028' ||
           character == U'\u2029';
}

std::string CutMessageText(std::string_view text, std::size_t maxCharacters, std::size_t maxLines) {
    if (maxCharacters == 0)
        return {};
    const auto cutAt = [text](std::size_t end) { return std::string(text.substr(0, end)) + "\u2026"; };
    std::size_t characters = 0;
    std::size_t breaks = 0;
    std::size_t ellipsisAt = 0; // after maxCharacters - 1 characters
    std::size_t at = 0;
    while (at < text.size()) {
        // With a limit of 5, the offset after 4 characters is kept here; only a sixth character
        // triggers the cut, which then gives 4 characters and the ellipsis.
        if (characters == maxCharacters - 1)
            ellipsisAt = at;
        if (characters == maxCharacters)
            return cutAt(ellipsisAt);
        std::size_t next = at;
        const char32_t character = NextCodePoint(text, next);
        const bool secondHalfOfCrLf = character == U'\n' && at > 0 && text[at - 1] == '\r';
        // Fewer than maxCharacters characters precede this offset, so the ellipsis still fits.
        if (IsLineBreak(character) && !secondHalfOfCrLf && ++breaks == maxLines)
            return cutAt(at); // the break would begin one line too many
        ++characters;
        at = next;
    }
    return std::string(text);
}

} // namespace quillfox
