// The feed repair reads each line once; its rules are those of the repair as first written
// (rss_check_reference.cpp). Both must give the same lines, line breaks and result for real
// feeds, for every shape of generated feed and for many damaged variants of them.

#include "rss/rss_check.h"
#include "rss_check_reference.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quillfox {
namespace {

// What one run gave, in a form that can be compared. The lines are owned copies because the views
// handed to the sink may point into text that is gone once the repair moves on.
struct Repair {
    RepairResult result;
    std::vector<std::string> lines;
    bool operator==(const Repair&) const = default;
};

Repair Current(std::string_view body) {
    Repair repair;
    repair.result =
        RepairRssStream(body, [&repair](std::string_view line) { repair.lines.emplace_back(line); });
    return repair;
}

Repair Reference(std::string_view body) {
    Repair repair;
    repair.result = reference_repair::RepairRssStream(
        body, [&repair](std::string_view line) { repair.lines.emplace_back(line); });
    return repair;
}

// The reference supplies the expected side. Result and lines are checked separately so that a
// failure shows which of them differs, and the given text tells which input it was.
void ExpectSameRepair(std::string_view body, const std::string& what) {
    const Repair expected = Reference(body);
    const Repair actual = Current(body);
    EXPECT_EQ(actual.result, expected.result) << what;
    EXPECT_EQ(actual.lines, expected.lines) << what;
}

// Reads in binary so that CR LF reaches the repair as two bytes on every platform. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Items of the shapes the reading benchmark generates, a few of each, as lines.
std::vector<std::string> ShapedFeedLines() {
    // Some lines are here for the odd results they must give. Start tags are searched without
    // their '>', so "<titles>" is taken as the title, giving "prefix match" and losing "x", and
    // "<itemize>" becomes an item without elements. The CDATA section that is never closed loses
    // only its "<!"; the rest is unescaped as plain text and the whole title is wrapped in a new
    // section. The rss start tag and one link tag are split over lines, so their pieces have to be
    // joined.
    std::vector<std::string> lines = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<rss version=\"2.0\"",
        "     xmlns:dc=\"http://purl.org/dc/elements/1.1/\">",
        "<channel>",
        "<title>Orbis News &amp; Views</title>",
        "<link>http://news.orbis.example/?ned=us&topic=w</link>",
        "<description>Synthetic feed</description>",
        "<TTL>15</TTL>",
        "<image>",
        "<url>http://news.orbis.example/logo.png?a=1&b=2</url>",
        "<title>Orbis</title>",
        "</image>",
        // entity-heavy titles
        "<item>",
        "<title>A &amp; b &#8220;c&#8221; &#x2019;s</title>",
        "<title>second title</title>",
        "<link>http://e.example/1</link>",
        "</item>",
        "<item><title>A &eacute;t&eacute; &mdash; b&hellip; &copy; & c</title><pubDate>Mon</pubDate></item>",
        "<item><title>x &amp;#8212; y &apos;z&apos; &#233; 'q' \"r\"</title></item>",
        // escaped HTML
        "<item>",
        // One line, written as two literals.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "<description>&lt;p class=&quot;b&quot;&gt;w &amp;nbsp;&lt;a href=&quot;x?a=1&amp;amp;b=2&quot;&gt;"
        "t&lt;/a&gt; &amp;#8230;&lt;/p&gt;</description>",
        "<category>Health</category>",
        "</item>",
        // CDATA
        "<item>",
        "<title><![CDATA[Live &#8220;now&#8221; & <b>more</b>]]></title>",
        "<link><![CDATA[http://c.example/1?x=1&y=2]]></link>",
        "<description><![CDATA[<p>a &#8230;</p>]]> &amp; b <![CDATA[<em>c</em> &amp;amp; "
        "<b>d</b>]]></description>",
        "<category><![CDATA[Tech & more]]></category>",
        "</item>",
        "<item><title>open <![CDATA[never closed &amp; &lt;</title></item>",
        // spread over lines
        "<item>",
        "  <title>",
        "    Spread &amp;",
        "    over lines",
        "  </title>",
        "  <link",
        "    >http://s.example/1?a=1&b=2",
        "  </link>",
        "  <description>",
        "    &lt;p&gt;one&lt;/p&gt;",
        "    &lt;p&gt;two&lt;/p&gt;",
        "  </description>",
        "</item>",
        // raw links
        "<item>",
        "<title>Links</title>",
        "<link>http://l.example/read?id=1&utm_source=rss&utm_medium=feed&hl=en</link>",
        "<guid isPermaLink=\"true\">http://l.example/read?id=1&utm_source=rss</guid>",
        "</item>",
        "<item><titles>prefix match</titles><title>x</title></item>",
        "<itemize>not an item</itemize>",
        "</channel>",
        "</rss>",
    };
    return lines;
}

// The separator also follows the last line. With an empty separator the whole feed becomes a
// single line, so every element has to be found within it.
std::string Joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += separator;
    }
    return text;
}

TEST(RepairEquivalenceTest, RealWorldFeedsGiveTheSameLines) {
    if (!std::filesystem::is_directory(test::SharedFeedsDir()))
        GTEST_SKIP() << "no shared feeds folder at " << test::SharedFeedsDir();
    // Counts the files compared, so that a folder which exists but holds no regular file fails at
    // the end and does not pass with nothing checked. Subfolders are not entered.
    int feeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::SharedFeedsDir())) {
        if (!entry.is_regular_file())
            continue;
        ++feeds;
        ExpectSameRepair(ReadFile(entry.path()), entry.path().string());
    }
    EXPECT_GT(feeds, 0);
}

// The separators cover the three line breaks, a feed on one line, and breaks that leave empty
// lines between the others: "\r\r\n" is read as CR and then CR LF. The reference skips empty
// lines, so these must not change the result.
TEST(RepairEquivalenceTest, EveryShapeAndLineBreakGivesTheSameLines) {
    const std::vector<std::string> lines = ShapedFeedLines();
    for (const std::string_view separator : {"\n", "\r\n", "\r", "", " ", "\n\n", "\r\r\n"})
        ExpectSameRepair(Joined(lines, separator), "separator of " + std::to_string(separator.size()));
}

// A caller told that the first bytes of a large feed are done with may give them back: the
// repair says so in growing steps while it rebuilds the items, and its lines stay the same.
TEST(RepairEquivalenceTest, TellsHowMuchOfTheStreamIsDone) {
    std::vector<std::string> lines = ShapedFeedLines();
    // The feed's head ends with the "</image>" line, which must be in the list for this to work.
    // The lines after it, without the closing channel and rss tags, are the items, repeated below
    // until the body reaches 5 MiB.
    const auto items = std::find(lines.begin(), lines.end(), "</image>") + 1;
    const std::vector<std::string> item(items, lines.end() - 2);
    std::string body = Joined(std::vector<std::string>(lines.begin(), items), "\n");
    while (body.size() < 5 * 1024 * 1024)
        body += Joined(item, "\n");
    body += "</channel></rss>";
    std::vector<std::size_t> done;
    Repair told;
    told.result = RepairRssStream(
        body, [&told](std::string_view line) { told.lines.emplace_back(line); },
        [&done](std::size_t bytes) { done.push_back(bytes); });
    // Compares a run that reports its progress with a reference that has no such callback, so
    // reporting must not alter lines or result.
    EXPECT_EQ(told, Reference(body));
    ASSERT_GE(done.size(), 4u);
    for (std::size_t i = 0; i < done.size(); ++i) {
        // Reports must be at least 1 MiB apart, the first counted from the start of the body, and
        // none may pass its end. A body of just over 5 MiB leaves room for five, of which at least
        // four are required.
        EXPECT_GE(done[i], (i == 0 ? 0 : done[i - 1]) + 1024 * 1024);
        EXPECT_LE(done[i], body.size());
    }
}

// Pieces that every step of the repair looks for, inserted at random places.
constexpr std::array<std::string_view, 34> kPieces = {"<item>",
                                                      "</item>",
                                                      "<item",
                                                      "</item",
                                                      "<image>",
                                                      "</image>",
                                                      "<channel>",
                                                      "<rss>",
                                                      "<title>",
                                                      "</title",
                                                      "<link",
                                                      "</link>",
                                                      "<url>",
                                                      "</url>",
                                                      "<![CDATA[",
                                                      "]]>",
                                                      ">",
                                                      "<",
                                                      "\r",
                                                      "\n",
                                                      "\r\n",
                                                      "&amp;",
                                                      "&lt;",
                                                      "&#",
                                                      "&#65;",
                                                      ";",
                                                      "&",
                                                      " ",
                                                      "\t",
                                                      "<description>",
                                                      "</description>",
                                                      "<TTL>",
                                                      std::string_view("\0", 1),
                                                      "<category>"};

TEST(RepairEquivalenceTest, DamagedFeedsGiveTheSameLines) {
    std::vector<std::string> seeds;
    const std::vector<std::string> lines = ShapedFeedLines();
    // The same lines serve as a seed twice, once with line breaks and once as a single line, so
    // that damage meets both the joining of lines and the search within one.
    seeds.push_back(Joined(lines, "\n"));
    seeds.push_back(Joined(lines, ""));
    seeds.push_back(ReadFile(test::TestDataDir() / "rss" / "channel_with_image.xml"));
    // Numbers are taken straight from the engine with a remainder, not through a distribution
    // whose results differ between libraries. With the same seeds, a round number therefore stands
    // for the same damaged body everywhere.
    std::mt19937 random(20261215);
    for (int round = 0; round < 1500; ++round) {
        std::string body = seeds[random() % seeds.size()];
        // One to six edits pile up on the same copy, so a later one can cut through what an
        // earlier one put in.
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, which insert, erase and substr accept as the end.
            // The added one also keeps the remainder from dividing by zero should the body be
            // empty.
            const std::size_t at = random() % (body.size() + 1);
            switch (random() % 3) {
            case 0:
                // One of the pieces is a single NUL. The reference takes it as the end of the
                // text, so everything behind it must be ignored, and if it lands before the
                // channel start tag the format is invalid.
                body.insert(at, kPieces[random() % kPieces.size()]);
                break;
            case 1:
                // Removes up to 23 bytes, enough to take out a whole tag or leave half of one;
                // near the end, erase stops at the last byte.
                body.erase(at, random() % 24);
                break;
            default:
                // Cut the body and put the two halves the other way round.
                body = body.substr(at) + body.substr(0, at);
                break;
            }
        }
        ExpectSameRepair(body, "round " + std::to_string(round));
        // The checks do not end the test by themselves, so without this stop one fault could print
        // the lines of many more rounds. The message already names the round that failed.
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace quillfox
