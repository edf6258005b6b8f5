// `quillfox-feed repair`, `read` and `plain` as a user runs them: the real tool in its own
// process, the feed on standard input or in a file, compared with what the reading chain makes
// of the same bytes.

#include "rss/html_convert.h"
#include "rss/rss_check.h"
#include "rss/rss_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillfox {
namespace {

using test::ProgramRun;

// Whatever is passed as input becomes the tool's standard input; without it the tool is given
// empty input.
ProgramRun Tool(const QStringList& arguments, const std::string& input = {}) {
    return test::RunProgram(QStringLiteral(QUILLFOX_FEED_TOOL), arguments, input);
}

// Raw "&" in a link, escaped "&" in a link, an escaped entity in a title, a numeric reference in a CDATA
// section and a second line of a description: the cases the repair exists for.
const std::string kFeed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<rss version=\"2.0\"><channel><title>Local &amp; world</title>\n"
                          "<link>http://127.0.0.1/?a=1&amp;b=2&amp;amp;c</link>\n"
                          "<TTL>30</TTL>\n"
                          "<item><title>First &amp;amp; best</title>\n"
                          "<link>http://127.0.0.1/a?x=1&y=2</link>\n"
                          "<description><![CDATA[<p>caf&#233;</p>]]>\n more</description>\n"
                          "<pubDate>Tue, 15 Dec 2026 08:00:00 GMT</pubDate></item>\n"
                          "<item><title>Second</title><category>World</category></item>\n"
                          "</channel></rss>\n";

// The expected text is made by calling the repair directly on the same bytes. One line is also
// checked literally: the link with the raw "&" must come out wrapped in a CDATA section and end
// with CR LF.
TEST(InspectCommandsTest, RepairWritesTheRepairedLinesJoinedWithCrLf) {
    std::vector<std::string> lines;
    ASSERT_EQ(RepairRssStream(std::string_view(kFeed), lines), RepairResult::Repaired);
    const ProgramRun fromInput = Tool({"repair"}, kFeed);
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, JoinRepairedLines(lines));
    EXPECT_NE(fromInput.out.find("<link><![CDATA[http://127.0.0.1/a?x=1&y=2]]></link>\r\n"),
              std::string::npos)
        << fromInput.out;

    test::TempDir home;
    const std::string path = (home.path() / "feed.xml").string();
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // tool opens it. Binary mode keeps the bytes equal to those sent through standard input.
    std::ofstream(path, std::ios::binary) << kFeed;
    EXPECT_EQ(Tool({"repair", QString::fromStdString(path)}).out, fromInput.out);
}

// Input that is not RSS gives exit code 2 and input that cannot be read gives 1. In both cases
// standard output stays empty.
TEST(InspectCommandsTest, RepairExitsWithTheRepairResult) {
    const ProgramRun notRss = Tool({"repair", "-"}, "<html><body>Not found</body></html>");
    EXPECT_EQ(notRss.exitCode, 2);
    EXPECT_EQ(notRss.out, "");
    const ProgramRun missing = Tool({"repair", "/nonexistent/feed.xml"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("cannot read /nonexistent/feed.xml"), std::string::npos) << missing.err;
}

TEST(InspectCommandsTest, ReadWritesTheRecordsAndCaptions) {
    const ProgramRun run = Tool({"read"}, kFeed);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["stage"], "ok");
    EXPECT_EQ(json["message"], "");
    EXPECT_EQ(json["box"], "");
    EXPECT_EQ(json["head"]["title"], "Local & world");
    // The feed writes this element as TTL in capitals, and it must still be found and turned into
    // a number.
    EXPECT_EQ(json["head"]["ttl"], 30);
    EXPECT_EQ(json["head"]["link"], "http://127.0.0.1/?a=1&b=2&amp;c"); // references decoded once
    EXPECT_EQ(json["head"]["rssVersion"], "2.0");
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][0]["link"], "http://127.0.0.1/a?x=1&y=2");
    // The numeric reference inside the CDATA section has become the character itself. The line
    // break before " more" is gone, and the space comes from the second line.
    EXPECT_EQ(json["items"][0]["description"], "<p>caf\xC3\xA9</p> more");
    EXPECT_EQ(json["items"][1]["category"], "World");
    // Captions are decoded once more than the fields: "First &amp;amp; best" is "First &amp; best"
    // as XML text and "First & best" as a caption.
    EXPECT_EQ(json["rows"], nlohmann::json::array({"First & best", "Second"}));
}

// The cases fail at three successive stages. The first three do not load, the fourth mixes text
// and CDATA in one link and fails in parsing, and the last hides a bad reference behind escapes,
// so it loads and parses and fails only when the list is made.
TEST(InspectCommandsTest, ReadNamesTheStageThatFailedAndItsBox) {
    struct Case {
        std::string feed;
        std::string stage;
        std::string box;
        std::string message;
    };
    const Case cases[] = {
        {"<html></html>", "load", "information", InvalidFormatMessage()},
        {"<?xml version=\"1.0\" encoding=\"no-such-code\"?><rss><channel><title>a</title></channel></rss>",
         "load", "information", XmlLoadErrorMessage()},
        {"<feed><channel><title>a</title></channel></feed>", "load", "information", InvalidFormatMessage()},
        {"<rss><channel><title>a</title><item><link>a<![CDATA[b]]></link></item></channel></rss>", "parse",
         "error", "Element does not contain a single text node"},
        {"<rss><channel><title>a</title><item><title>B &amp;amp;#12a;</title></item></channel></rss>", "list",
         "error", "&#12a; is not a valid XmlCharRef value."},
    };
    for (const Case& c : cases) {
        const FeedReading expected = ReadFeed(c.feed);
        const ProgramRun run = Tool({"read", "-"}, c.feed);
        EXPECT_EQ(run.exitCode, 1) << c.feed;
        // A failed reading still writes complete JSON to standard output; the failure shows in the
        // exit code and in the stage, box and message fields.
        const nlohmann::json json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["stage"], c.stage) << c.feed;
        EXPECT_EQ(json["stage"], std::string(FeedStageName(expected.stage))) << c.feed;
        EXPECT_EQ(json["box"], c.box) << c.feed;
        EXPECT_EQ(json["message"], c.message) << c.feed;
    }
}

// The conversion is compared with a direct call on the same text, and the first five characters
// are checked literally so that the two cannot merely be wrong together. With a bad reference
// nothing is written, not even the "x" before it.
TEST(InspectCommandsTest, PlainConvertsStandardInputOrReportsTheBadReference) {
    const std::string html = "A &amp; B<br>caf&eacute;&#33;";
    const ProgramRun run = Tool({"plain"}, html);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, HtmlToPlainText(html));
    EXPECT_EQ(run.out.substr(0, 5), "A & B");

    const ProgramRun bad = Tool({"plain"}, "x &#0; y");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "&#0; is not a valid XmlCharRef value.\n");
}

// An endless input (a device, a stream that never ends) or a file larger than a download may be
// is read no further than that limit: the command says why and ends with status 1.
TEST(InspectCommandsTest, InputLargerThanADownloadIsRefused) {
    const std::string tooLarge = "larger than 512 MiB, the most a feed may be\n";
    test::TempDir home;
    const std::string sparse = (home.path() / "huge.xml").string();
    std::ofstream(sparse, std::ios::binary) << kFeed;
    // Grows the file to 536870913 bytes, one more than the limit of 512 MiB. On file systems with
    // sparse files the added part takes up hardly any disk space.
    std::filesystem::resize_file(sparse, (std::uintmax_t{512} << 20) + 1);
    // The device never reaches an end, while the regular file has a known size just over the
    // limit. Both must give the same reason after the name.
    for (const QStringList& arguments :
         {QStringList{"repair", "/dev/zero"}, QStringList{"read", QString::fromStdString(sparse)}}) {
        const ProgramRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "quillfox-feed: cannot read " + arguments[1].toStdString() + ": " + tooLarge);
    }
    // Input without an end cannot be passed as a string, so the device is attached to the process
    // directly. The message then names standard input in place of a file.
    QProcess endless;
    endless.setStandardInputFile("/dev/zero");
    endless.start(QStringLiteral(QUILLFOX_FEED_TOOL), {"plain"});
    // The time limit turns a tool that goes on reading into a failed test instead of a hanging
    // one.
    ASSERT_TRUE(endless.waitForFinished(60000));
    EXPECT_EQ(endless.exitCode(), 1);
    EXPECT_EQ(endless.readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(endless.readAllStandardError().toStdString(),
              "quillfox-feed: cannot read standard input: " + tooLarge);
}

} // namespace
} // namespace quillfox
