/*
 * Checks how new headlines are worded for a notice: a counting summary, at most three shortened
 * titles, and the lines joined into one body, with markup escaped on request.
 */
#include "news/new_headlines_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillfox {
namespace {

using Lines = std::vector<std::string>;

TEST(NewHeadlinesTextTest, CountsInTheSummaryAndNamesTheFirstThreeTitles) {
    EXPECT_EQ(NewHeadlinesText("Business", {"Markets rise"}).Summary, "1 new headline in Business");
    EXPECT_EQ(NewHeadlinesText("Business", {"Markets rise"}).Body, Lines{"Markets rise"});

    // Three of the five titles are named, and the last line counts the other 5 - 3 = 2.
    const TNewHeadlinesText five = NewHeadlinesText("Science/Technology", {"A", "B", "C", "D", "E"});
    EXPECT_EQ(five.Summary, "5 new headlines in Science/Technology");
    EXPECT_EQ(five.Body, (Lines{"A", "B", "C", "and 2 more"}));

    EXPECT_EQ(NewHeadlinesText("Health", {"A", "B", "C"}).Body, (Lines{"A", "B", "C"}));
}

TEST(NewHeadlinesTextTest, ATitleBecomesOneLineOfAtMostAHundredCharacters) {
    // 99 characters, then a two-byte one: kept whole, and the rest is cut.
    const std::string hundred = std::string(99, 'x') + "\xC3\xA9";
    // The first title has 104 characters and is cut to 100 plus an ellipsis; the second has
    // exactly 100, though 101 bytes, and stays.
    const TNewHeadlinesText text =
        NewHeadlinesText("World", {hundred + "tail", hundred, "Two\r\nlines\tand a tab", "bad \xFF byte"});
    EXPECT_EQ(text.Body, (Lines{hundred + "\xE2\x80\xA6", hundred, "Two  lines and a tab", "and 1 more"}));
    EXPECT_EQ(NewHeadlinesText("World", {"bad \xFF byte"}).Body, Lines{"bad \xFF byte"});
}

TEST(NoticeBodyTest, EscapesMarkupOnlyForAServerThatReadsIt) {
    const Lines lines = {"Q&A: <b>bold</b> claims", "\"quoted\" 'text'"};
    // Only &, < and > are replaced; quotes stay, and no newline follows the last line.
    EXPECT_EQ(NoticeBody(lines, true), "Q&amp;A: &lt;b&gt;bold&lt;/b&gt; claims\n\"quoted\" 'text'");
    EXPECT_EQ(NoticeBody(lines, false), "Q&A: <b>bold</b> claims\n\"quoted\" 'text'");
    EXPECT_EQ(NoticeBody({}, true), "");
}

} // namespace
} // namespace quillfox
