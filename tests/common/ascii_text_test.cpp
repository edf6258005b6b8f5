/*
 * Fixes the behaviour of the ASCII text helpers (lower case, comparison, trimming, hex digits)
 * with literal inputs and, for the digits, a sweep over all byte values.
 */
#include "common/ascii_text.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

// Only 'A' to 'Z' change: UTF-8 bytes and Latin-1 letters stay as they are.
TEST(AsciiText, LowerCaseTouchesAsciiLettersOnly) {
    EXPECT_EQ(AsciiLowerCase("HTTP://Orbis.Example/\xC3\x84\xC9"), "http://orbis.example/\xC3\x84\xC9");
    EXPECT_EQ(AsciiLowerCase(""), "");
}

TEST(AsciiText, ComparisonsIgnoreTheCaseOfAsciiLetters) {
    EXPECT_TRUE(StartsWithNoCase("Set-Cookie: a=1", "set-cookie:"));
    EXPECT_FALSE(StartsWithNoCase("Set", "set-cookie:"));
    EXPECT_TRUE(EqualsNoCase("VERSION1", "version1"));
    // These are the UTF-8 forms of a capital and a small a-umlaut; folding beyond ASCII would make
    // them equal.
    EXPECT_FALSE(EqualsNoCase("\xC3\x84", "\xC3\xA4"));
}

TEST(AsciiText, TrimmingTakesBlanksOrTheGivenCharactersAtTheEnds) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    // The last case shows that line breaks are not blanks here.
    for (const Case& c : {Case{" \t 42 \t", "42"}, Case{"a b", "a b"}, Case{" \t ", ""}, Case{"", ""},
                          Case{"\n1\r", "\n1\r"}}) {
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
    }
    // The set must name the space too, as it stands before the line break.
    EXPECT_EQ(TrimRight(TrimLeft(" v=1 \r\n"), "\r\n \t"), "v=1");
}

TEST(AsciiText, HexDigitsAreTheSixteenOfBothCases) {
    std::string digits;
    for (int c = 0; c < 256; ++c) {
        if (IsHexDigit(static_cast<char>(c)))
            digits += static_cast<char>(c);
    }
    // The sweep runs upwards in byte value, hence digits, then capitals, then small letters.
    EXPECT_EQ(digits, "0123456789ABCDEFabcdef");
}

} // namespace
} // namespace quillfox
