/*
 * Pins the conversion between code points and UTF-8 in both directions. Encoding covers sequences
 * of one to four bytes; decoding walks a text with NextCodePoint and gets kInvalidUtf8 for each
 * byte that is part of no well-formed sequence.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(Utf8, EncodesEachSequenceLength) {
    EXPECT_EQ(Utf8FromCodePoint(U'A'), "A");
    EXPECT_EQ(Utf8FromCodePoint(0xE9), "\xC3\xA9");
    EXPECT_EQ(Utf8FromCodePoint(0x2014), "\xE2\x80\x94");
    EXPECT_EQ(Utf8FromCodePoint(0x1F600), "\xF0\x9F\x98\x80");
    // NUL is encoded as one real byte. The expected string is built by length, as a "\0" literal
    // would convert to an empty string.
    EXPECT_EQ(Utf8FromCodePoint(0), std::string(1, '\0'));
}

TEST(Utf8, DecodesWellFormedAndPassesMalformedBytesOneByOne) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"ascii and multibyte", "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", {U'a', 0xE9, 0x2014, 0x1F600}},
        {"lone continuation byte", "\x80x", {kInvalidUtf8, U'x'}},
        {"truncated sequence", "\xE2\x80", {kInvalidUtf8, kInvalidUtf8}},
        {"overlong form", "\xC0\xAF", {kInvalidUtf8, kInvalidUtf8}},
        {"surrogate", "\xED\xA0\x80", {kInvalidUtf8, kInvalidUtf8, kInvalidUtf8}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kInvalidUtf8, kInvalidUtf8, kInvalidUtf8, kInvalidUtf8}},
        {"latin-1 byte", "caf\xE9!", {U'c', U'a', U'f', kInvalidUtf8, U'!'}},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> got;
        // NextCodePoint moves pos itself, by at least one even on a malformed byte, or this loop
        // would not end.
        for (std::size_t pos = 0; pos < c.text.size();)
            got.push_back(NextCodePoint(c.text, pos));
        EXPECT_EQ(got, c.expected) << c.name;
        // The count has to agree with the decoding: "\xE2\x80" counts as 2 and "caf\xE9!" as 5.
        EXPECT_EQ(CodePointCount(c.text), c.expected.size()) << c.name;
    }
}

} // namespace
} // namespace quillfox
