/*
 * Checks the conversion of HTML snippets to plain text, the character references it decodes and
 * the two parallel entity tables. Fixed cases pin known results; random texts are then compared
 * with a slow model that makes one edit at a time. Both sides report an invalid reference as
 * XmlCharRefError, so the comparison covers either the texts or the fact that both throw.
 */
#include "rss/html_convert.h"

#include <gtest/gtest.h>

#include <random>

namespace quillfox {
namespace {

struct PlainCase {
    std::string input;
    std::string expected;
};

class HtmlToPlainTextTest : public testing::TestWithParam<PlainCase> {};

TEST_P(HtmlToPlainTextTest, GivesOneLineOfPlainText) {
    EXPECT_EQ(HtmlToPlainText(GetParam().input), GetParam().expected);
}

// Several cases depend on the order of the steps. Spaces are collapsed before references are
// decoded, so two "&nbsp;" give two spaces, and tags go first, so "&lt;b&gt;" ends as "<b>".
// Numeric references are decoded until none is left: "&#38;#38;" becomes "&#38;" and then "&".
// "&amp;amp;" stops at "&amp;", because names are looked up in one earlier pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlToPlainTextTest,
    testing::Values(PlainCase{"<b>Rock</b> &amp; roll", "Rock & roll"}, PlainCase{"a < b", "a < b"},
                    PlainCase{"x<<i>y</i>", "x<y"}, PlainCase{"<a<b<c>", "<a"},
                    PlainCase{"Caf&eacute;", "Caf\xC3\xA9"}, PlainCase{"&nbsp;&nbsp;two", "  two"},
                    PlainCase{"a  \t\t b", "a   b"}, PlainCase{"&EACUTE; &unknown;", "&EACUTE; &unknown;"},
                    PlainCase{"a&thinsp;b", "a\xE2\x80\x89"
                                            "b"},
                    PlainCase{"&abcdefghi;", "&abcdefghi;"},
                    PlainCase{"&#8220;quoted&#8221;", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
                    PlainCase{"&#x20AC;", "\xE2\x82\xAC"}, PlainCase{"&#1234567890;&#65;", "&#1234567890;A"},
                    PlainCase{"&circ;&tilde;", "\xCB\x86\xCB\x9C"}, PlainCase{"&lt;b&gt;", "<b>"},
                    PlainCase{"&amp;amp;", "&amp;"}, PlainCase{"&#38;#38;", "&"},
                    PlainCase{"line one\r\nline two", "line oneline two"}, PlainCase{"a\nb", "a\nb"},
                    PlainCase{"\r\r\n\n", "\r\n"}, PlainCase{"&#x1F600;", "\xF0\x9F\x98\x80"},
                    PlainCase{"AT&T &", "AT&T &"}, PlainCase{"&&#35;38;", "&"}, PlainCase{"", ""}));

// The references fail for different reasons: some are malformed, as "&#12a;" and the capital X,
// others name a number that is no XML character. The message quotes the reference without the text
// around it. ADD_FAILURE is needed because a call that returns would otherwise pass unnoticed.
TEST(HtmlToPlainTextTest, RaisesTheConversionErrorForAnInvalidReference) {
    for (const std::string reference : {"&#0;", "&#xD800;", "&#x110000;", "&#12a;", "&#65534;", "&#X41;"}) {
        try {
            HtmlToPlainText("before " + reference + " after");
            ADD_FAILURE() << reference << " was accepted";
        } catch (const XmlCharRefError& error) {
            EXPECT_EQ(std::string(error.what()), reference + " is not a valid XmlCharRef value.");
        }
    }
}

TEST(CharRefTest, AcceptsOnlyWellFormedReferences) {
    EXPECT_TRUE(IsCharRefSyntax("&#65;"));
    EXPECT_TRUE(IsCharRefSyntax("&#xaF;"));
    for (const char* bad : {"&#;", "&#x;", "&#X41;", "&#65", "&65;", "&#6 5;", "&#x4G;", ""})
        EXPECT_FALSE(IsCharRefSyntax(bad)) << bad;
    EXPECT_EQ(CharRefToCodePoint("&#x10FFFF;"), U'\U0010FFFF');
    EXPECT_EQ(CharRefToCodePoint("&#0000065;"), U'A');
    // Both references are well formed, so the syntax check lets them through and the value has to
    // be refused. The first does not fit in 32 bits, the second fits but lies above 0x10FFFF.
    EXPECT_THROW(CharRefToCodePoint("&#99999999999;"), XmlCharRefError);
    EXPECT_THROW(CharRefToCodePoint("&#xFFFFFFFF;"), XmlCharRefError);
    EXPECT_EQ(CharRefToWide("&#233;"), "\xC3\xA9");
    EXPECT_TRUE(IsXmlCodePoint(9));
    EXPECT_TRUE(IsXmlCodePoint(0xFFFD));
    EXPECT_FALSE(IsXmlCodePoint(31));
    EXPECT_FALSE(IsXmlCodePoint(0xFFFE));
}

// The index is all that ties a name to its number, so an entry added to or dropped from one table
// shifts the pairs after it. The spot checks at fixed indexes catch that. "&nbsp;" is paired with
// 32, an ordinary space.
TEST(EntityTablesTest, PairNamesWithTheirNumbers) {
    for (std::size_t i = 0; i < kEntityCount; ++i) {
        EXPECT_TRUE(NamedEntities[i].starts_with("&") && NamedEntities[i].ends_with(";")) << i;
        EXPECT_TRUE(NumericEntities[i].starts_with("&#") && NumericEntities[i].ends_with(";")) << i;
    }
    EXPECT_EQ(NamedEntities[0], "&nbsp;");
    EXPECT_EQ(NumericEntities[0], "&#32;");
    EXPECT_EQ(NumericEntities[3], "&#45;");
    EXPECT_EQ(NamedEntities[109], "&circ;");
    EXPECT_EQ(NamedEntities[110], "&tilde;");
    EXPECT_EQ(NamedEntities[132], "&euro;");
    EXPECT_EQ(NumericEntities[132], "&#8364;");
    EXPECT_EQ(NumericEntities[22], "&#8482;");
    EXPECT_EQ(NumericEntities[108], "&#376;");
}

// The conversion as the steps read, one search and one edit at a time, to check that the
// one-pass forms give the same text.
std::string LiteralPlainText(std::string t) {
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;)
        t.erase(p, 2);
    std::size_t s = 0;
    while (true) {
        const std::size_t a = t.find('<', s);
        if (a == std::string::npos)
            break;
        const std::size_t b = t.find('>', a + 1);
        if (b == std::string::npos)
            break;
        const std::size_t c = t.find('<', a + 1);
        // With a second '<' before the '>', only the part from that second '<' goes and the search
        // stays at the first one: "<a<b<c>" becomes "<a". Otherwise the whole stretch from '<' to
        // '>' is removed.
        if (c != std::string::npos && c < b) {
            t.erase(c, b - c + 1);
        } else {
            t.erase(a, b - a + 1);
            s = a;
        }
    }
    for (std::size_t p; (p = t.find("  ")) != std::string::npos;)
        t.erase(p, 1);
    for (std::size_t p; (p = t.find("\t\t")) != std::string::npos;)
        t.erase(p, 1);
    // Tabs turn into spaces only after both runs were collapsed, so a tab beside spaces adds to
    // them: "a  \t\t b" shrinks to "a \t b" and ends with three spaces.
    for (char& c : t)
        c = c == '\t' ? ' ' : c;
    s = 0;
    while (true) {
        const std::size_t a = t.find('&', s);
        if (a == std::string::npos)
            break;
        const std::size_t d = t.find(';', a + 1);
        // A name counts only when its ';' is at most nine characters after the '&'; in
        // "&abcdefghi;" it is the tenth, so no lookup is made. A '#' after the '&' is left to the
        // next loop, which also decodes the numeric form put in here.
        if (d != std::string::npos && !(a + 1 < t.size() && t[a + 1] == '#') && d < a + 9 + 1) {
            const std::string candidate = t.substr(a, d - a + 1);
            for (std::size_t i = 0; i < kEntityCount; ++i) {
                if (NamedEntities[i] == candidate) {
                    t.replace(a, candidate.size(), NumericEntities[i]);
                    break;
                }
            }
        }
        s = a + 1;
    }
    s = 0;
    while (true) {
        const std::size_t a = t.find("&#", s);
        if (a == std::string::npos)
            break;
        const std::size_t d = t.find(';', a + 1);
        // The same length limit holds for numbers. A longer reference stays as text, and the
        // search goes on just behind its '&' to reach later ones.
        if (d == std::string::npos || d >= a + 9 + 1) {
            s = a + 1;
            continue;
        }
        t.replace(a, d - a + 1, CharRefToWide(t.substr(a, d - a + 1)));
        // Starts over because a decoded character can complete a reference that begins before it:
        // "&&#35;38;" becomes "&#38;", which then becomes "&".
        s = 0;
    }
    return t;
}

TEST(HtmlToPlainTextTest, GivesTheSameTextAsTheStepByStepConversion) {
    std::mt19937 random(20261215);
    // Whole references are mixed with fragments so that decoding one can form another. The seven
    // digits sit at the length limit: "&#1234567;" is still decoded and throws, as the number is
    // above 0x10FFFF, while one more digit makes it too long and it stays as text.
    const std::vector<std::string> pieces = {"<",      ">",      "&",   "#",      ";",     "3",     "8",
                                             "x",      "4",      "1",   " ",      "\t",    "\r",    "\n",
                                             "a",      "&amp;",  "&#",  "&#38;",  "&#35;", "&#59;", "&lt;",
                                             "&nbsp;", "&#x3C;", "<b>", "1234567"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        std::string expected;
        bool expectedError = false;
        try {
            expected = LiteralPlainText(text);
        } catch (const XmlCharRefError&) {
            expectedError = true;
        }
        if (expectedError) {
            EXPECT_THROW(HtmlToPlainText(text), XmlCharRefError) << text;
        } else {
            EXPECT_EQ(HtmlToPlainText(text), expected) << text;
        }
    }
}

} // namespace
} // namespace quillfox
