/*
 * Pins down the feed repair from the outside and step by step. Whole bodies go through
 * RepairRssStream and the resulting lines are compared in order, while the helpers for element
 * text, spacing, stored lines and numeric references are called directly with small inputs. The
 * repair is reached in two forms: one fills a vector of lines, the other hands each line to a
 * callback and reports the item count as well. For reference decoding, a plain decoder that
 * restarts at the beginning serves as the yardstick for random texts. The tests share no state, so
 * their order does not matter.
 */
#include "rss/html_convert.h"
#include "rss/rss_check.h"
#include "rss/rss_check_steps.h"
#include "rss/rss_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace quillfox {
namespace {

using Lines = std::vector<std::string>;

// The result is checked with EXPECT, which does not end the test, so the lines come back even when
// the result is wrong and the caller's comparison is reported too.
Lines Repaired(std::string_view body, RepairResult expected = RepairResult::Repaired) {
    Lines lines;
    EXPECT_EQ(RepairRssStream(body, lines), expected);
    return lines;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores. The body is a std::string because one case holds a NUL byte.
struct RepairCase {
    std::string name;
    std::string body;
    Lines expected;
};

// Plain TESTs further down use the same suite name. That works because the cases of this fixture
// are registered under the prefix Cases/, which keeps the two suites apart.
class RepairRssStreamTest : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairRssStreamTest, RebuildsTheFeedLineByLine) {
    EXPECT_EQ(Repaired(GetParam().body), GetParam().expected);
}

// A break inside a start tag becomes one space on top of the indentation that follows, so a break
// and two blanks give three; a break inside an element's content vanishes, so "first part" and
// "second part" touch. An item loses its attributes and gets its children in the repair's own
// order: pubDate comes before category though the source has them the other way round, and guid
// and the second category are dropped. The NUL case states its length because a plain literal
// would end at the NUL: 35 bytes are 30 of text, the NUL and four more.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairRssStreamTest,
    testing::Values(
        RepairCase{
            "OneLineFeed",
            "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>"
            "<link>http://x/?a=1&b=2</link><description>All</description><image><url>http://x/i.png</url>"
            "<title>Logo</title><link>http://x/</link></image><item><title>One</title>"
            "<link>http://x/1</link></item><item><title>Two</title></item></channel></rss>",
            {"<?xml version=\"1.0\"?>",
             "<rss version=\"2.0\">",
             "<channel>",
             "<title>News</title>",
             "<link><![CDATA[http://x/?a=1&b=2]]></link>",
             "<description>All</description>",
             "<image>",
             "<url><![CDATA[http://x/i.png]]></url>",
             "<title>Logo</title>",
             "<link><![CDATA[http://x/]]></link>",
             "</image>",
             "<item>",
             "<title>One</title>",
             "<link><![CDATA[http://x/1]]></link>",
             "</item>",
             "<item>",
             "<title>Two</title>",
             "</item>",
             "</channel>",
             "</rss>"}},
        RepairCase{"SpreadStartTagsAndContent",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<rss version=\"2.0\"\n"
                   "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r<channel\n  id=\"c1\">\n\n"
                   "<title>T</title>\n<item id=\"1\"\n>\n<title>Tom & Jerry <live></title>\n"
                   "<description>first part\nsecond part</description>\n"
                   "<guid>g</guid><category>a</category><category>b</category>\n<pubDate>Mon</pubDate>\n"
                   "</item>\n</channel>\n</rss>\n",
                   {"<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                    "<rss version=\"2.0\"   xmlns:dc=\"http://purl.org/dc/elements/1.1/\">",
                    "<channel   id=\"c1\">", "<title>T</title>", "<item>",
                    "<title>Tom &amp; Jerry &lt;live&gt;</title>",
                    "<description>first partsecond part</description>", "<pubDate>Mon</pubDate>",
                    "<category>a</category>", "</item>", "</channel>", "</rss>"}},
        RepairCase{"OnlyLowerCaseTtlDropsTheOpening",
                   "<rss><channel><ttl>5</ttl><item><title>A</title></item></channel></rss>",
                   {"<item>", "<title>A</title>", "</item>", "</channel>", "</rss>"}},
        RepairCase{"UpperCaseTtlIsKept",
                   "<rss><channel><TTL> 15 </TTL></channel></rss>",
                   {"<rss>", "<channel>", "<TTL>15</TTL>", "</channel>", "</rss>"}},
        RepairCase{"SelfClosedTitleWithoutEndTagWritesNoTitle",
                   "<rss><channel><title/>abc<link>x</link></channel></rss>",
                   {"<rss>", "<channel>", "<link><![CDATA[x]]></link>", "</channel>", "</rss>"}},
        RepairCase{"SelfClosedTitleTakesTextUpToTheNextEndTag",
                   "<rss><channel><title/>abc</title></channel></rss>",
                   {"<rss>", "<channel>", "<title>abc</title>", "</channel>", "</rss>"}},
        RepairCase{"EmptyTitleStays",
                   "<rss><channel><title></title></channel></rss>",
                   {"<rss>", "<channel>", "<title></title>", "</channel>", "</rss>"}},
        RepairCase{"UnclosedCdataBecomesPlainTextInOneSection",
                   "<rss><channel><title>C</title><item><description>Intro <![CDATA[<b>bold</b> &amp; more"
                   "</description></item></channel></rss>",
                   {"<rss>", "<channel>", "<title>C</title>", "<item>",
                    "<description><![CDATA[Intro [CDATA[<b>bold</b> & more]]></description>", "</item>",
                    "</channel>", "</rss>"}},
        RepairCase{"ItemWithoutEndTagLeavesItsStartLine",
                   "<rss><channel><title>C</title><item><title>I</title></channel></rss>",
                   {"<rss>", "<channel>", "<title>C</title>", "<item>", "</channel>", "</rss>"}},
        RepairCase{"DescriptionHoldingARawTitleStaysADescription",
                   "<rss><channel><title>C</title><item><title>A</title>"
                   "<description>x <title>y</title> z</description></item></channel></rss>",
                   {"<rss>", "<channel>", "<title>C</title>", "<item>", "<title>A</title>",
                    "<description>x &lt;title&gt;y&lt;/title&gt; z</description>", "</item>", "</channel>",
                    "</rss>"}},
        RepairCase{"LinkWithCdataStaysAsItIs",
                   "<rss><channel><link> <![CDATA[http://a/?b&c]]> </link></channel></rss>",
                   {"<rss>", "<channel>", "<link><![CDATA[http://a/?b&c]]></link>", "</channel>", "</rss>"}},
        RepairCase{
            "TextAroundBlocksStaysInTheChannel",
            "<rss><channel>  <item><title>1</title></item> <title>C</title> <item><title>2</title></item>x"
            "</channel></rss>",
            {"<rss>", "<channel>", "<title>C</title>", "<item>", "<title>1</title>", "</item>", "<item>",
             "<title>2</title>", "</item>", "</channel>", "</rss>"}},
        RepairCase{
            "ItemEndTagSpreadOverLines",
            "<rss><channel><title>C</title><item><title>1</title></item\n>after<item>\n<title>2</title>"
            "</item></channel></rss>",
            {"<rss>", "<channel>", "<title>C</title>", "<item>", "<title>1</title>", "</item>", "<item>",
             "<title>2</title>", "</item>", "</channel>", "</rss>"}},
        RepairCase{"ContinuationLinesKeepTheirIndentationUntilTrimmed",
                   "<rss><channel><title>C</title><item><title>a\n   b \n</title></item></channel></rss>",
                   {"<rss>", "<channel>", "<title>C</title>", "<item>", "<title>a   b</title>", "</item>",
                    "</channel>", "</rss>"}},
        RepairCase{"ContentJoinedOverLinesCanHoldTheEndTag",
                   "<rss><channel><title>a</ti\ntle>b</title><link>c</li\nnk>d</link></channel></rss>",
                   {"<rss>", "<channel>", "<title>a</title>", "<link><![CDATA[c]]></link>d</link>",
                    "</channel>", "</rss>"}},
        RepairCase{"NulByteEndsTheText",
                   std::string("<rss><channel><title>C</title>\0<item>", 35),
                   {"<rss>", "<channel>", "<title>C</title>", "</channel>", "</rss>"}}),
    [](const testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

// No stream and an empty stream are different results: nullopt gives NoStream, "" gives
// InvalidFormat. One vector serves every call, so the last check proves that none of the refused
// bodies left a line behind.
TEST(RepairRssStreamTest, ReportsAMissingStreamAndAMissingOpening) {
    Lines lines;
    EXPECT_EQ(RepairRssStream(std::nullopt, lines), RepairResult::NoStream);
    for (const char* body :
         {"", "\r\n\n", "<feed><channel>", "<rss version='2.0'>", "<rss><channel", "<channel><rss>"})
        EXPECT_EQ(RepairRssStream(std::string_view(body), lines), RepairResult::InvalidFormat) << body;
    EXPECT_TRUE(lines.empty());
}

// A reader makes room for the records from this count, so it must come before any line and
// count only the items that are rebuilt whole: not the image, not an item whose end never
// comes (its start line is kept).
TEST(RepairRssStreamTest, TellsHowManyItemsItRebuildsBeforeTheFirstLine) {
    // Three items count: One, Two with its end tag broken over a line, and the empty one. The
    // fourth opens but has no end tag, so it stays out of the count.
    const std::string_view body = "<rss><channel><title>C</title><image><url>u</url></image>\n"
                                  "<item><title>One</title></item>\n<item>\n<title>Two</title>\n</item\n>"
                                  "<item></item><item><title>Unended</title>";
    Lines lines;
    // Optional, so that a callback that did not run can be told from one that was given 0. Without
    // it the zero in linesBeforeTold would prove nothing.
    std::optional<std::size_t> told;
    std::size_t linesBeforeTold = 0;
    EXPECT_EQ(RepairRssStream(
                  body, [&lines](std::string_view line) { lines.emplace_back(line); }, {},
                  [&](std::size_t count) {
                      told = count;
                      // The number of lines already out at the moment of the call; a count told
                      // after the first line would leave 1 or more here.
                      linesBeforeTold = lines.size();
                  }),
              RepairResult::Repaired);
    EXPECT_EQ(told, 3u);
    EXPECT_EQ(linesBeforeTold, 0u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "</item>"), 3);
}

// The break goes between lines and not after the last, so three lines take two breaks and an empty
// list gives an empty text.
TEST(RepairRssStreamTest, JoinsLinesWithCrLf) {
    EXPECT_EQ(JoinRepairedLines({"a", "b", "c"}), "a\r\nb\r\nc");
    EXPECT_EQ(JoinRepairedLines({}), "");
}

// The cases carry no name, so a failure shows the index in the table; a case added in the middle
// shifts the indexes after it.
struct TextCase {
    std::string input;
    std::string expected;
};

class RepairElementTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(RepairElementTextTest, MakesTheContentWellFormed) {
    EXPECT_EQ(rss_check_detail::RepairElementText(GetParam().input), GetParam().expected);
}

// Content with a CDATA section comes out as one section around all of it, with entities decoded:
// "a" before a section holding "b" becomes a section holding "ab". Inside a section the decoding
// goes through several levels, so &amp;lt; turns into &lt; and then into a plain angle bracket.
// Content without a section and without references has its special characters escaped instead.
INSTANTIATE_TEST_SUITE_P(Cases, RepairElementTextTest,
                         testing::Values(TextCase{"Tom & Jerry <live>", "Tom &amp; Jerry &lt;live&gt;"},
                                         TextCase{"Tom &amp; Jerry", "Tom &amp; Jerry"},
                                         TextCase{"Tom & Jerry &amp; friends", "Tom & Jerry &amp; friends"},
                                         TextCase{"Intro <![CDATA[<b>bold</b>]]> &amp; more",
                                                  "<![CDATA[Intro <b>bold</b> & more]]>"},
                                         TextCase{"Caf&amp;#233;", "Caf&#233;"},
                                         TextCase{"R&#38;D", "R&#38;D"},
                                         TextCase{"<![CDATA[&amp;lt;]]>", "<![CDATA[<]]>"},
                                         TextCase{"It's \"q\"", "It&apos;s &quot;q&quot;"},
                                         TextCase{"a<![CDATA[b]]>", "<![CDATA[ab]]>"},
                                         TextCase{"<![CDATA[a]]>&lt;<![CDATA[b]]>", "<![CDATA[a<b]]>"},
                                         TextCase{"&amp;amp;#1", "&amp;amp;#1"}, TextCase{"", ""}));

// Openers that no "]]>" closes lose their "<!" and stay as text, however many there are; one
// closer takes everything before it from the first opener on.
TEST(RepairElementTextTest, TakesOpenersWithoutACloserAsText) {
    std::string openers;
    std::string asText;    // what the repair makes of them without a closer
    std::string asSection; // and what it makes of them as one section's content
    for (int i = 0; i < 5000; ++i) {
        openers += "<![CDATA[a&amp;b ";
        asText += "[CDATA[a&b ";
        // The first opener becomes the start of the section itself, so only its text is left; the
        // later ones lie inside that section and keep their full form. Two openers thus give "a&b
        // <![CDATA[a&b ".
        asSection += i == 0 ? "a&b " : "<![CDATA[a&b ";
    }
    // Compared as truth values: a difference would fill the log with the texts.
    EXPECT_TRUE(rss_check_detail::RepairElementText(openers) == "<![CDATA[" + asText + "]]>");
    // The closer ends the section begun by the first batch. The second batch has no closer after
    // it, so it is taken as text, and both end up in one outer section.
    EXPECT_TRUE(rss_check_detail::RepairElementText(openers + "]]>" + openers) ==
                "<![CDATA[" + asSection + asText + "]]>");
}

// The repair keeps its cut lines as distances and lengths: any lines come back as they were,
// in order, also lines of other texts and lines that lie before the one before them.
TEST(CompactLinesTest, GiveBackTheLinesKeptInOrder) {
    // Offsets used below: "first line" covers 0 to 9, "second" 11 to 16, the empty line sits at 18
    // and "last" covers 19 to 22.
    const std::string text = "first line\nsecond\n\nlast";
    // A separate buffer, whose distance from the other text is arbitrary and may be negative. Both
    // strings must outlive the kept views, since the container gives back the same addresses.
    const std::string elsewhere(300, 'x');
    // The order moves forward, stops on an empty line, leaves the text and returns, then jumps
    // back from 19 to 0 and forward again, so distances of both signs occur.
    const std::vector<std::string_view> kept = {
        std::string_view(text).substr(0, 10), std::string_view(text).substr(11, 6),
        std::string_view(text).substr(18, 0), elsewhere,
        std::string_view(text).substr(19, 4), std::string_view(text).substr(0, 5),
        std::string_view(text).substr(19, 4)};
    rss_lines::CompactLines lines;
    EXPECT_TRUE(lines.empty());
    for (const std::string_view line : kept)
        lines.push_back(line);
    EXPECT_EQ(lines.size(), kept.size());
    EXPECT_EQ(lines.front().data(), text.data());
    std::vector<std::string_view> read;
    for (const std::string_view line : lines)
        read.push_back(line);
    ASSERT_EQ(read.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Addresses are compared, not characters: the same word at another place would be a
        // mismatch, and the empty line must still point at offset 18.
        EXPECT_EQ(read[i].data(), kept[i].data()) << i;
        EXPECT_EQ(read[i].size(), kept[i].size()) << i;
    }
    lines.clear();
    EXPECT_TRUE(lines.begin() == lines.end());
}

// The first piece goes in as it is; a later one gets a space in front unless the line already ends
// in one. Blanks at the start of a piece are kept, so "a" and "  b" join with three blanks, as in
// a start tag spread over indented lines.
TEST(AppendWithSpaceTest, PutsOneSpaceBetweenPieces) {
    std::string line;
    rss_check_detail::AppendWithSpace(line, "a");
    EXPECT_EQ(line, "a");
    rss_check_detail::AppendWithSpace(line, "  b");
    EXPECT_EQ(line, "a   b");
    line = "c ";
    rss_check_detail::AppendWithSpace(line, "d");
    EXPECT_EQ(line, "c d");
}

// Text made by a replacement is read again with what stands around it. In "&#38;#38;" the first
// reference gives "&", which forms "&#38;" with the rest and decodes once more to "&"; in
// "&&#35;65;" the 35 gives "#" and so "&#65;", an A. A "&#" with no semicolon after it stays as
// text.
TEST(DecodeCharRefsTest, DecodesEveryNumericReference) {
    EXPECT_EQ(DecodeCharRefs("&#38;#38;"), "&");
    EXPECT_EQ(DecodeCharRefs("AT&#T"), "AT&#T");
    EXPECT_EQ(DecodeCharRefs("Caf&#233;"), "Caf\xC3\xA9");
    EXPECT_EQ(DecodeCharRefs("a&#59;&#65;"), "a;A");
    EXPECT_EQ(DecodeCharRefs("&#65;&#x42;"), "AB");
    EXPECT_EQ(DecodeCharRefs("x &#65; y &#66"), "x A y &#66");
    EXPECT_EQ(DecodeCharRefs("&&#35;65;"), "A");
}

// A reference runs from "&#" to the next semicolon whatever lies between, so "&#32 and &#65;" is
// one bad reference and the message quotes all of it, without the "x" in front. Zero is refused as
// well.
TEST(DecodeCharRefsTest, RaisesTheConversionErrorWithTheWholeReference) {
    for (const std::string reference : {"&#12a;", "&#32 and &#65;", "&#0;"}) {
        try {
            DecodeCharRefs("x" + reference);
            ADD_FAILURE() << reference;
        } catch (const XmlCharRefError& error) {
            EXPECT_EQ(std::string(error.what()), reference + " is not a valid XmlCharRef value.");
        }
    }
}

// Restarting at the beginning after every replacement, as the decoding reads.
std::string LiteralDecodeCharRefs(std::string text) {
    while (true) {
        // The search has to start at 0 again, because a decoded "#" can complete an "&" that
        // stands before it.
        const std::size_t p = text.find("&#");
        if (p == std::string::npos)
            return text;
        const std::size_t q = text.find(';', p);
        if (q == std::string::npos)
            return text;
        text.replace(p, q - p + 1, CharRefToWide(text.substr(p, q - p + 1)));
    }
}

TEST(DecodeCharRefsTest, GivesTheSameTextAsRestartingAfterEachReference) {
    // The seed is fixed, so a failing text comes up again on the next run with the same standard
    // library.
    std::mt19937 random(42);
    // Three of the references decode to "&", "#" and ";", so new references arise from decoded
    // ones: "&#38;", "#", "6", "5", ";" gives "&#65;" and then "A". The letters can turn a
    // reference into a bad one.
    const std::vector<std::string> pieces = {"&", "#", ";",  "3",     "5",     "9",     "6",
                                             "x", "a", "&#", "&#38;", "&#35;", "&#59;", "&#65;"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 16);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        std::string expected;
        try {
            // When this decoder throws, DecodeCharRefs must throw with the same message. There is
            // no text to compare then, so the round ends early.
            expected = LiteralDecodeCharRefs(text);
        } catch (const XmlCharRefError& error) {
            try {
                DecodeCharRefs(text);
                ADD_FAILURE() << text;
            } catch (const XmlCharRefError& actual) {
                EXPECT_STREQ(actual.what(), error.what()) << text;
            }
            continue;
        }
        EXPECT_EQ(DecodeCharRefs(text), expected) << text;
    }
}

} // namespace
} // namespace quillfox
