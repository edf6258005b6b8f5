/*
 * Pins how CutMessageText holds a text to a number of characters and a number of lines at once. A
 * text within both limits comes back unchanged; otherwise the limit reached first cuts it and an
 * ellipsis marks the place. Characters are code points, and a malformed byte counts as one.
 */
#include "common/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillfox {
namespace {

struct CutCase {
    std::string text;
    // The ellipsis counts too: "longer" at 5 keeps four letters. At 0 there is no room even for
    // the ellipsis and the result is empty.
    std::size_t maxCharacters;
    // A closing line break opens one more line, so "a\nb\nc\n" has four and is cut at 3.
    std::size_t maxLines;
    std::string expected;
};

TEST(CutMessageText, KeepsToTheCharactersAndLinesWithoutSplittingACharacter) {
    const std::string ellipsis = "\u2026";
    const CutCase cases[] = {
        {"", 5, 1, ""},
        {"short", 5, 1, "short"},
        {"longer", 5, 1, "long" + ellipsis},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5, 1, "\u00e9\u00e9\u00e9\u00e9" + ellipsis},
        {"abcd\U0001F600xyz", 5, 1, "abcd" + ellipsis},
        {std::string("ab\xff\xfe\xfd") + "cd", 5, 1, "ab\xff\xfe" + ellipsis},
        {"ab", 0, 1, ""},
        {"abc", 1, 1, ellipsis},
        // every line break counts, CR LF once
        {"a\nb\nc", 10, 3, "a\nb\nc"},
        {"a\nb\nc\n", 10, 3, "a\nb\nc" + ellipsis},
        {"a\r\nb\rc", 10, 3, "a\r\nb\rc"},
        {"a\u2028b\u2029c\u0085d", 10, 3, "a\u2028b\u2029c" + ellipsis},
        {"a\vb\fc", 10, 2, "a\vb" + ellipsis},
        {"a\u2028b", 10, 1, "a" + ellipsis},
        // the one that comes first cuts
        {"abcdef\ng", 4, 5, "abc" + ellipsis},
        {"ab\ncdef", 5, 1, "ab" + ellipsis},
        {"abcd\nx", 5, 1, "abcd" + ellipsis},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(CutMessageText(c.text, c.maxCharacters, c.maxLines), c.expected)
            << c.text << " " << c.maxCharacters << " " << c.maxLines;
}

} // namespace
} // namespace quillfox
