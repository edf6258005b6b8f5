#pragma once

// How much of a text a message box shows. A box grows with its text, line by line: a text from
// outside (an update notice, a reference from a feed) is cut so that the box stays readable
// and its buttons stay on the screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillfox {

// Whether a character breaks a line in a box: LF, VT, FF, CR, NEL (U+0085), LINE SEPARATOR
// (U+2028) and PARAGRAPH SEPARATOR (U+2029). CR LF is one break.
bool IsLineBreak(char32_t character);

// `text` when it has at most `maxCharacters` characters (UTF-8 code points; a byte that is not
// part of a well-formed sequence counts as one) and at most `maxLines` lines, every line break
// counting (see IsLineBreak); otherwise as much of its beginning as fits both, followed by "…",
// the whole within `maxCharacters`. A character is never split; no characters give no text.
// `maxLines` is at least 1.
std::string CutMessageText(std::string_view text, std::size_t maxCharacters, std::size_t maxLines);

} // namespace quillfox
