/*
 * Checks the way of a feed from raw bytes to records, headline list and user message. ReadFeed
 * runs the whole chain of repair, parsing, record reading and list building, and its stage tells
 * where the chain ended. ParseFeed and XmlDocument are also fed directly, which skips the repair
 * and lets a test use XML that the repair would change. A further group compares reading the
 * channel during parsing with reading the finished document. The last group runs over a folder of
 * real feeds and is skipped where that folder does not exist.
 */
#include "rss/html_convert.h"
#include "rss/markup_gate.h"
#include "rss/rss_reader.h"
#include "support/test_paths.h"
#include "whole_document_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quillfox {
namespace {

// Binary mode keeps CR LF and bytes of other encodings as they are in the file. A file that cannot
// be opened gives an empty string, so a wrong path shows up as a load failure of the feed and not
// as an error here.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a text without the repair in front. A text that does not parse is reported as a failure
// and an empty result is returned, so the calling test goes on to its own checks.
ParseResult ParseText(std::string_view text) {
    std::optional<XmlDocument> document = XmlDocument::Parse(text);
    if (!document) {
        ADD_FAILURE() << "does not parse: " << text;
        return {};
    }
    return ParseFeed(*document);
}

TEST(ReadFeedTest, FillsTheChannelRecordAndOneRecordPerItem) {
    const FeedReading reading = ReadFeed(ReadFile(test::TestDataDir() / "rss" / "channel_with_image.xml"));
    ASSERT_EQ(reading.stage, FeedStage::Ok) << reading.outcome.Message;
    // Starts from a default record and sets the fields the feed fills. The comparison covers the
    // whole record, so a field that is not set here must have kept its default.
    TRssHead head;
    head.Encoding = "UTF-8";
    head.RssVersion = "2.0";
    head.Title = "Orbis World";
    head.Link = "http://news.orbis.example/world?a=1&b=2";
    head.Description = "World news & views";
    head.Language = "en-gb";
    head.Image = {"http://news.orbis.example/logo.png", "Orbis", "http://news.orbis.example/", "The logo"};
    EXPECT_EQ(reading.head, head);
    ASSERT_TRUE(reading.items.has_value());
    // The fields stand in the order title, description, link, publication date, category. The
    // second item has neither date nor category, and both come back as empty strings.
    const RssItemList expected = {
        {"Caf\xC3\xA9 <b>opens</b>", "<p>New caf\xC3\xA9</p>", "http://news.orbis.example/1?x=1&y=2",
         "Mon, 14 Dec 2026 10:00:00 GMT", "Food"},
        {"Rock & roll", "Loud", "http://news.orbis.example/2", "", ""},
    };
    EXPECT_EQ(*reading.items, expected);
    ASSERT_EQ(reading.list.rows.size(), 2u);
    // The record keeps the bold tags of the title, while the caption made from it drops them.
    EXPECT_EQ(reading.list.rows[0].Caption, "Caf\xC3\xA9 opens");
    EXPECT_EQ(reading.list.rows[1].Caption, "Rock & roll");
    // title, link, description, language, image and two items
    EXPECT_EQ(reading.progressTotal, 6);
}

TEST(ReadFeedTest, LoadFailuresGiveTheirMessagesInAnInformationBox) {
    // The part that the three load messages have in common. They differ in their first sentence,
    // which names the cause: no data, no RSS opening, or XML that does not parse.
    const std::string tail =
        "\r\n\r\nplease try again later...\r\nIf this problem persists, please inform us, thanks.\r\n\r\n"
        "support@quillfox.example";
    const FeedReading noStream = ReadFeed(std::nullopt);
    EXPECT_EQ(noStream.stage, FeedStage::Load);
    EXPECT_EQ(noStream.outcome.Message, "Error processing RSS data." + tail);
    EXPECT_EQ(noStream.outcome.Box, MessageKind::Information);
    EXPECT_EQ(ReadFeed("<html></html>").outcome.Message, "Error, invalid RSS format." + tail);
    // The repair keeps the start line of an item that has no end tag, so it reports success and
    // still hands on lines that are not well-formed. The failure therefore comes from the parser,
    // though its stage is Load as well.
    const FeedReading unclosed =
        ReadFeed("<rss><channel><title>C</title><item><title>I</title></channel></rss>");
    EXPECT_EQ(unclosed.stage, FeedStage::Load);
    EXPECT_EQ(unclosed.repair, RepairResult::Repaired);
    EXPECT_EQ(unclosed.outcome.Message, "Error loading XML data." + tail);
    EXPECT_EQ(unclosed.outcome.Box, MessageKind::Information);
    EXPECT_FALSE(unclosed.items.has_value());
}

// Feeds built to make the reading cost far more than their size end in the load failure: an
// entity of 20 KB referred to 10,000 times in an attribute, and a start tag of many attributes.
TEST(ReadFeedTest, FeedsBuiltToCostMoreThanTheirSizeAreNotLoaded) {
    // Expanded, these references would stand for 10,000 times 20,000 bytes, about 200 MB from a
    // feed of some 50 KB.
    std::string references;
    for (int i = 0; i < 10000; ++i)
        references += "&e;";
    // The names are numbered to keep them distinct, since a repeated attribute name would already
    // make the document ill-formed and the test would pass for another reason.
    std::string attributes;
    for (int i = 0; i < 5000; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    const std::string channel = "<channel><title>T</title><item><title>I</title></item></channel></rss>";
    for (const std::string& feed :
         {"<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY e \"" + std::string(20000, 'x') +
              "\">]>\n<rss version=\"" + references + "\">" + channel,
          "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"" + attributes + ">" + channel}) {
        const FeedReading reading = ReadFeed(feed);
        EXPECT_EQ(reading.stage, FeedStage::Load);
        EXPECT_EQ(reading.outcome.Message, XmlLoadErrorMessage());
    }
}

// A description of many CDATA openers without a closer reads as the text the repair makes.
TEST(ReadFeedTest, ADescriptionOfOpenersWithoutACloserIsRead) {
    std::string openers;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        // Each opener loses its first two characters in the repair and the rest stays as text, so
        // the expected string grows by the same piece without them.
        openers += "<![CDATA[ab ";
        text += "[CDATA[ab ";
    }
    const FeedReading reading = ReadFeed("<rss><channel><title>T</title><item><title>I</title><description>" +
                                         openers + "</description></item></channel></rss>");
    ASSERT_EQ(reading.stage, FeedStage::Ok) << reading.outcome.Message;
    ASSERT_EQ(reading.items->size(), 1u);
    // The content is trimmed, so the blank after the last "ab" is missing from the record and is
    // cut from the expected text too.
    EXPECT_EQ(std::string_view((*reading.items)[0].Description), text.substr(0, text.size() - 1));
}

// A reading nobody waits for any more gives up at its next line once asked to: before it
// begins, or while the items are repaired and parsed.
TEST(ReadFeedTest, AReadingAskedToStopGivesUp) {
    std::string feed = "<rss><channel><title>T</title>\n";
    // Each line holds one item of 76 bytes, so 3 MiB make about 41,000 items. That leaves plenty
    // of lines at which a reading can notice the request to stop.
    while (feed.size() < (3 << 20))
        feed += "<item><title>A title</title><description>A description</description></item>\n";
    feed += "</channel></rss>";
    std::stop_source stopped;
    stopped.request_stop();
    // The stop is requested before the call, so the reading has to give up without producing a
    // result.
    EXPECT_THROW(LoadFeed(feed, {}, stopped.get_token()), FeedReadingStopped);
    std::stop_source midway;
    std::size_t heard = 0;
    // The stop is requested from inside the callback, when the reading is already under way. The
    // exception must still come out of LoadFeed.
    EXPECT_THROW(LoadFeed(
                     feed,
                     [&](std::size_t) {
                         ++heard;
                         midway.request_stop();
                     },
                     midway.get_token()),
                 FeedReadingStopped);
    // Shows that the callback ran, and ran once. Without this check a reading that threw before
    // calling it would pass as well.
    EXPECT_EQ(heard, 1u);
    // The feed is well-formed as built, so it can be parsed without the repair. That gives
    // ParseFeed a finished document to give up on.
    std::optional<XmlDocument> document = XmlDocument::Parse(feed);
    ASSERT_TRUE(document.has_value());
    EXPECT_THROW(ParseFeed(*document, stopped.get_token()), FeedReadingStopped);
    // After the abandoned reading the same document is read in full, which shows that giving up
    // left the document usable.
    EXPECT_EQ(ParseFeed(*document).items->size(), ReadFeed(feed).items->size());
}

TEST(ParseFeedTest, ReportsADocumentThatIsNoRssInAPlainBox) {
    // The root decides first: a document with another root gets its message and no item list, even
    // though it has a channel element.
    const ParseResult notRss = ParseText("<feed><channel/></feed>");
    EXPECT_EQ(notRss.outcome.Message, "Selected file is not a valid RSS file.");
    EXPECT_EQ(notRss.outcome.Box, MessageKind::Plain);
    EXPECT_FALSE(notRss.items.has_value());
    // The channel element is there but empty, and that counts as no channel information. The
    // version was already taken from the root by then, so the head holds it, while the progress
    // total is still unset.
    const ParseResult noChannel = ParseText("<RSS version='2.0'><Channel/></RSS>");
    EXPECT_EQ(noChannel.outcome.Message, "Selected RSS file has not channel information.");
    EXPECT_EQ(noChannel.outcome.Box, MessageKind::Plain);
    EXPECT_EQ(noChannel.head.RssVersion, "2.0");
    EXPECT_FALSE(noChannel.progressTotal.has_value());
}

TEST(ParseFeedTest, ReadsTtlOnlyAsADecimalNumber) {
    // The whole content must be an optional sign and digits that fit 32 bits; otherwise the value
    // is -1. 2147483648 is one too large, while -2147483648 just fits and is written as
    // -2147483647 - 1 because its positive half does not fit an int. A blank in front is enough
    // for -1 here; in a full reading the repair trims it off first.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"<TTL>15</TTL>", 15},         {"<TTL>abc</TTL>", -1},
        {"<TTL></TTL>", -1},           {"<ttl>-7</ttl>", -7},
        {"<TTL>+3</TTL>", 3},          {"<TTL> 15</TTL>", -1},
        {"<TTL>2147483648</TTL>", -1}, {"<TTL>-2147483648</TTL>", -2147483647 - 1},
        {"<TTL><b/>1</TTL>", -1}};
    for (const auto& [element, ttl] : cases) {
        const ParseResult result = ParseText("<rss><channel>" + element + "</channel></rss>");
        // A time to live that cannot be read does not stop the reading, not even one with markup
        // in it, whereas markup in an item's description does.
        EXPECT_TRUE(result.outcome.Ok) << element;
        EXPECT_EQ(result.head.Ttl, ttl) << element;
    }
}

TEST(ParseFeedTest, MatchesElementNamesWithoutRegardToCase) {
    // Root, item and field names are written in mixed case, and the values must land in the same
    // fields as with the usual spelling.
    const ParseResult result =
        ParseText("<Rss><channel><LastBuildDate>today</LastBuildDate><ITEM><PUBDATE>Mon"
                  "</PUBDATE><Title>T</Title></ITEM></channel></Rss>");
    ASSERT_TRUE(result.outcome.Ok);
    EXPECT_EQ(result.head.LastBuildDate, "today");
    ASSERT_EQ(result.items->size(), 1u);
    EXPECT_EQ((*result.items)[0].PubDate, "Mon");
    EXPECT_EQ((*result.items)[0].Title, "T");
}

TEST(ParseFeedTest, AnElementWithMarkupStopsTheReadingAndKeepsTheRecordsBefore) {
    // The description already holds an escaped ampersand, so the repair does not escape its bold
    // tags and they reach the parser as an element. The description then has more than text in it
    // and the reading ends at the second item; the third, though sound, is not reached.
    const FeedReading reading =
        ReadFeed("<rss><channel><title>C</title><item><title>One</title></item><item>"
                 "<description>&amp; <b>bold</b></description></item><item><title>Three"
                 "</title></item></channel></rss>");
    EXPECT_EQ(reading.stage, FeedStage::Parse);
    EXPECT_EQ(reading.outcome.Message, "Element does not contain a single text node");
    EXPECT_EQ(reading.outcome.Box, MessageKind::Error);
    ASSERT_TRUE(reading.items.has_value());
    ASSERT_EQ(reading.items->size(), 1u);
    EXPECT_EQ((*reading.items)[0].Title, "One");
    // The list is built after the records have been read, so an error in the records leaves it
    // without rows even though one item was kept.
    EXPECT_TRUE(reading.list.rows.empty());
}

TEST(ParseFeedTest, DecodesReferencesInsideCdataSections) {
    // The parser resolves a reference in plain text but hands over a CDATA section as it stands.
    // Both titles can only be equal because the reading decodes the section itself.
    const FeedReading reading =
        ReadFeed("<rss><channel><title>C</title><item><title><![CDATA[Caf&#233;]]></title>"
                 "</item><item><title>Caf&#233;</title></item></channel></rss>");
    ASSERT_EQ(reading.stage, FeedStage::Ok) << reading.outcome.Message;
    EXPECT_EQ((*reading.items)[0].Title, "Caf\xC3\xA9");
    EXPECT_EQ((*reading.items)[1].Title, "Caf\xC3\xA9");
    // To the parser the bad reference is ordinary text, since it lies in a CDATA section. It comes
    // to light when the record is read, so the stage is Parse and not Load.
    const FeedReading bad = ReadFeed("<rss><channel><title>C</title><item><title><![CDATA[x &#12a;]]></title>"
                                     "</item></channel></rss>");
    EXPECT_EQ(bad.stage, FeedStage::Parse);
    EXPECT_EQ(bad.outcome.Message, "&#12a; is not a valid XmlCharRef value.");
    EXPECT_EQ(bad.outcome.Box, MessageKind::Error);
    // The list of items exists but is empty, because the bad reference is in the first item.
    EXPECT_TRUE(bad.items->empty());
}

TEST(ReadFeedTest, LinksAndImageAddressesOpenWithTheirReferencesDecoded) {
    // The repair wraps addresses in CDATA sections as they stand; the records hold them decoded.
    const FeedReading reading =
        ReadFeed("<rss version=\"2.0\"><channel><title>C</title>\n"
                 "<link>http://c.example/?a=1&amp;b=2</link>\n"
                 "<image><url>http://c.example/logo?s=1&amp;t=&#x32;</url><title>L</title>"
                 "<link>http://c.example/?x=&lt;y&gt;</link></image>\n"
                 "<item><title>I&amp;amp;J</title><link>http://c.example/i?a=1&amp;amp;b=2&c</link></item>\n"
                 "<item><title>K</title><link><![CDATA[http://c.example/k?a=1&b=&#38;]]></link></item>\n"
                 "</channel></rss>\n");
    ASSERT_EQ(reading.stage, FeedStage::Ok) << reading.outcome.Message;
    // The link sits in a CDATA section after the repair, so the parser leaves "&amp;" in it and
    // the reading has to turn it into "&".
    EXPECT_EQ(reading.head.Link, "http://c.example/?a=1&b=2");
    // The hexadecimal reference x32 is the digit 2.
    EXPECT_EQ(reading.head.Image.Url, "http://c.example/logo?s=1&t=2");
    EXPECT_EQ(reading.head.Image.Link, "http://c.example/?x=<y>");
    ASSERT_EQ(reading.items->size(), 2u);
    // One level is decoded and no more: "&amp;amp;" becomes "&amp;" and stays that way. The "&"
    // before "c" is no reference and is kept.
    EXPECT_EQ((*reading.items)[0].Link, "http://c.example/i?a=1&amp;b=2&c");
    EXPECT_EQ((*reading.items)[0].Title, "I&amp;J"); // only addresses are decoded here
    // This link came in its own CDATA section, which the repair keeps. The bare "&" stays and the
    // numeric reference 38 becomes an "&" too.
    EXPECT_EQ((*reading.items)[1].Link, "http://c.example/k?a=1&b=&");
}

TEST(ParseFeedTest, OneChannelChildGivesProgressTotalZero) {
    const ParseResult result = ParseText("<rss><channel>\n  <title>C</title>\n</channel></rss>");
    // The total is one less than the number of the channel's elements: one title gives 1 - 1 = 0,
    // and the seven elements of the image channel above give 6. The blanks around the title do not
    // count.
    EXPECT_EQ(result.progressTotal, 0);
}

TEST(ReadFeedTest, AnInvalidReferenceInATitleStopsTheList) {
    // The second title has its ampersand escaped twice. The parser takes off one level, so the
    // record is still readable, and the bad reference appears only when the caption is made from
    // it.
    const FeedReading reading =
        ReadFeed("<rss><channel><title>C</title><item><title>A</title></item><item><title>"
                 "B &amp;amp;#12a;</title></item></channel></rss>");
    EXPECT_EQ(reading.stage, FeedStage::List);
    EXPECT_EQ(reading.outcome.Message, "&#12a; is not a valid XmlCharRef value.");
    EXPECT_EQ(reading.outcome.Box, MessageKind::Error);
    // The row of the failing title is already in the list when the error comes up; its caption
    // stays empty.
    ASSERT_EQ(reading.list.rows.size(), 2u);
    EXPECT_EQ(reading.list.rows[1].Caption, "");
}

TEST(XmlDocumentTest, GivesTextOnlyForASingleTextOrCdataChild) {
    // The DOCTYPE names an external subset that is not read. With it the undeclared entity is no
    // fatal error and reaches the tree as a reference, which the fourth child needs.
    const std::optional<XmlDocument> document =
        XmlDocument::Parse("<!DOCTYPE r SYSTEM 'r.dtd'><r><a>  </a><b/><c><![CDATA[d]]>\n "
                           "</c><d>&e;</d><e>t<!--c--></e></r>");
    ASSERT_TRUE(document.has_value());
    const std::vector<XmlNode> children = document->DocumentElement()->ChildNodes();
    ASSERT_EQ(children.size(), 5u);
    // A text of nothing but blanks is returned as it is, not trimmed.
    EXPECT_EQ(children[0].Text(), "  ");
    EXPECT_EQ(children[1].Text(), "");
    // Blank text beside a CDATA section does not count as a second child, so the line break and
    // space after it are ignored.
    EXPECT_EQ(children[2].Text(), "d");
    // An unresolved entity reference is not text, and in the next case a comment beside the text
    // makes a second child; both make Text throw.
    EXPECT_THROW(children[3].Text(), XmlElementTextError);
    EXPECT_THROW(children[4].Text(), XmlElementTextError);
}

TEST(XmlDocumentTest, RejectsWhatIsNotWellFormedAndLoadsNothingFromOutside) {
    for (const char* text :
         {"", "<a>", "<a></b>", "<a>&undefined;</a>", "<?xml version='1.0' encoding='x-none'?><a/>",
          "<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a>&x;</a>"}) {
        // The parser may accept or refuse the document with the external subset. If it accepts it,
        // the reference must not turn into text, so reading the element has to throw. The plain
        // check for refusal is skipped for this case.
        if (std::string_view(text).find("SYSTEM") != std::string_view::npos) {
            const auto document = XmlDocument::Parse(text);
            if (document) {
                EXPECT_THROW(document->DocumentElement()->Text(), XmlElementTextError);
            }
            continue;
        }
        EXPECT_FALSE(XmlDocument::Parse(text).has_value()) << text;
    }
}

// What a feed's DTD may do: name an external subset (never loaded) and hold comments and
// processing instructions; any declaration makes the document unreadable.
TEST(XmlDocumentTest, ADtdMayNameAnExternalSubsetButDeclareNothing) {
    const std::string body = "<rss version='2.0'><channel><title>T</title></channel></rss>";
    for (const char* doctype :
         {"<!DOCTYPE rss SYSTEM 'http://orbis.example/rss.dtd'>",
          "<!DOCTYPE rss PUBLIC '-//Netscape Communications//DTD RSS 0.91//EN' 'rss-0.91.dtd'>",
          "<!DOCTYPE rss [<!-- a note --><?pi data?>]>", "<!DOCTYPE rss []>"})
        EXPECT_TRUE(XmlDocument::Parse(doctype + body).has_value()) << doctype;
    // One declaration of any kind is enough. The last case also names an external subset, which
    // alone would be accepted, and is refused for the entity in its internal part.
    for (const char* doctype :
         {"<!DOCTYPE rss [<!ENTITY e 'x'>]>", "<!DOCTYPE rss [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>",
          "<!DOCTYPE rss [<!ENTITY % p 'x'>]>", "<!DOCTYPE rss [<!NOTATION n SYSTEM 'n'>]>",
          "<!DOCTYPE rss [<!ENTITY u SYSTEM 'u' NDATA n>]>",
          "<!DOCTYPE rss [<!ATTLIST rss version CDATA '2.0' a CDATA 'x'>]>",
          "<!DOCTYPE rss [<!ELEMENT rss (channel)>]>", "<!DOCTYPE rss SYSTEM 'rss.dtd' [<!ENTITY e 'x'>]>"})
        EXPECT_FALSE(XmlDocument::Parse(doctype + body).has_value()) << doctype;
}

// An attribute is read as written, in one pass: references to characters and the predefined
// entities decoded, a reference to an entity the document does not declare standing for
// nothing.
TEST(XmlDocumentTest, ReadsAnAttributeWithoutExpandingAnything) {
    const std::optional<XmlDocument> document =
        XmlDocument::Parse("<!DOCTYPE rss SYSTEM 'rss.dtd'><rss version='2&amp;0&#33;&undeclared;.1'/>");
    ASSERT_TRUE(document.has_value());
    // In order: "2", "&" from the predefined entity, "0", "!" from reference 33, nothing for the
    // undeclared entity, then ".1".
    EXPECT_EQ(document->DocumentElement()->Attribute("version"), "2&0!.1");
    // A missing attribute and an empty one both give an empty string, so a caller cannot tell them
    // apart by the value.
    EXPECT_EQ(document->DocumentElement()->Attribute("missing"), "");
    EXPECT_EQ(XmlDocument::Parse("<rss version=''/>")->DocumentElement()->Attribute("version"), "");
}

// A start tag with a great many attributes, or a great many namespace declarations in scope,
// would make the parser's work grow with the square of the text: such a document is not read.
TEST(XmlDocumentTest, ReadsNoTagWithTooManyAttributesAndNoPileOfNamespaces) {
    // Gives attributes named with a running number, so that no name repeats. With the name
    // "xmlns:p" they are namespace declarations p0, p1 and so on, each with an address of its own.
    const auto attributes = [](std::size_t count, const std::string& name) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += " " + name + std::to_string(i) + "='u" + std::to_string(i) + "'";
        return text;
    };
    const std::size_t most = kMostAttributesInATag;
    // The border is tested from both sides: a tag with exactly the limit is read, one attribute
    // more is refused. Namespace declarations count like other attributes.
    EXPECT_TRUE(XmlDocument::Parse("<rss" + attributes(most, "a") + "/>").has_value());
    EXPECT_FALSE(XmlDocument::Parse("<rss" + attributes(most + 1, "a") + "/>").has_value());
    EXPECT_FALSE(
        XmlDocument::Parse("<rss><channel" + attributes(most + 1, "xmlns:p") + "/></rss>").has_value());
    // Declarations pile up over the elements they are in scope of.
    EXPECT_TRUE(XmlDocument::Parse("<rss" + attributes(200, "xmlns:p") + "><channel" +
                                   attributes(56, "xmlns:q") + "><title/></channel></rss>")
                    .has_value());
    // Each of the two tags alone stays within what was read above; it is their sum in scope that
    // is refused. 200 and 56 make 256 and are read, 200 and 57 make 257 and are not.
    EXPECT_FALSE(XmlDocument::Parse("<rss" + attributes(200, "xmlns:p") + "><channel" +
                                    attributes(57, "xmlns:q") + "><title/></channel></rss>")
                     .has_value());
}

// The attributes are counted in the bytes before the parser reads them: a document whose
// encoding could make bytes that look like markup mean other characters is not read.
TEST(XmlDocumentTest, ReadsOnlyEncodingsWhoseMarkupBytesAreThemselves) {
    // Begins with the end of the XML declaration, because the loops put the start of it and the
    // encoding name in front.
    const std::string body = "?><rss version='2.0'><channel><title>T</title></channel></rss>";
    for (const char* encoding :
         {"UTF-8", "utf-8", "US-ASCII", "ISO-8859-1", "ISO-8859-15", "windows-1251", "windows-1252", "KOI8-R",
          "Shift_JIS", "EUC-JP", "EUC-KR", "GB18030", "Big5"}) {
        const auto document =
            XmlDocument::Parse(std::string("<?xml version='1.0' encoding='") + encoding + "'" + body);
        ASSERT_TRUE(document.has_value()) << encoding;
        // The name comes back in the spelling of the document: "utf-8" stays in lower case.
        EXPECT_EQ(document->Encoding(), encoding);
    }
    // The body is plain ASCII in each case, so the refusal rests on the declared name. In JOHAB,
    // for example, the second byte of a character can have the value of an opening angle bracket.
    for (const char* encoding : {"UTF-16", "UTF-7", "IBM037", "ISO-2022-JP", "UCS-4", "JOHAB"})
        EXPECT_FALSE(XmlDocument::Parse(std::string("<?xml version='1.0' encoding='") + encoding + "'" + body)
                         .has_value())
            << encoding;
}

TEST(XmlDocumentTest, HonoursTheDeclaredEncoding) {
    // The byte E9 is the accented e in ISO-8859-1 and must come out as the two UTF-8 bytes C3 A9.
    // Texts are UTF-8 whatever the document declares.
    const std::optional<XmlDocument> document =
        XmlDocument::Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<rss><t>caf\xE9</t></rss>");
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->Encoding(), "ISO-8859-1");
    EXPECT_EQ(document->DocumentElement()->ChildNodes()[0].Text(), "caf\xC3\xA9");
    // Without a declaration the encoding is an empty string, not a default name.
    EXPECT_EQ(XmlDocument::Parse("<a/>")->Encoding(), "");
}

TEST(XmlDocumentTest, KeepsThePrefixInElementNames) {
    // The prefix dc is declared and x is not. An undeclared prefix does not make the document
    // unreadable, and it stays in the node name.
    const std::optional<XmlDocument> document =
        XmlDocument::Parse("<r xmlns:dc='urn:dc'><dc:title/><x:y/></r>");
    ASSERT_TRUE(document.has_value());
    const std::vector<XmlNode> children = document->DocumentElement()->ChildNodes();
    EXPECT_EQ(children[0].NodeName(), "dc:title");
    EXPECT_EQ(children[0].LocalName(), "title");
    EXPECT_EQ(children[1].NodeName(), "x:y");
}

TEST(XmlDocumentTest, ChildrenOneAtATimeAreTheChildNodesAndNamesMatchIgnoringCase) {
    // Lowers ASCII letters and leaves other bytes alone. NameIsIgnoringCase is given its name in
    // lower case throughout this test.
    const auto lowered = [](std::string name) {
        for (char& c : name)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return name;
    };
    // The texts mix elements with blanks, comments, sections and instructions, since both ways of
    // listing children must agree on which of them are nodes and in which order.
    for (const char* text :
         {"<r xmlns:DC='urn:dc'>\n <DC:Title/> <x:Y>t</x:Y><!--c--><![CDATA[d]]>t<?pi x?>\n</r>", "<r>  </r>",
          "<r/>", "<r><a/>\n\t<B/>\r\n</r>"}) {
        const std::optional<XmlDocument> document = XmlDocument::Parse(text);
        ASSERT_TRUE(document.has_value()) << text;
        const XmlNode root = *document->DocumentElement();
        const std::vector<XmlNode> expected = root.ChildNodes();
        std::vector<std::string> names;
        for (const XmlNode& child : root.Children()) {
            names.push_back(child.NodeName());
            EXPECT_TRUE(child.NameIsIgnoringCase(lowered(child.NodeName()))) << child.NodeName();
            // A longer name must not match either, which a comparison that stops at the end of the
            // node's name would let through.
            EXPECT_FALSE(child.NameIsIgnoringCase(lowered(child.NodeName()) + "x")) << child.NodeName();
        }
        ASSERT_EQ(names.size(), expected.size()) << text;
        EXPECT_EQ(root.ChildCount(), expected.size()) << text;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], expected[i].NodeName()) << text;
    }
    const std::optional<XmlDocument> prefixed =
        XmlDocument::Parse("<r xmlns:dc='urn:dc'><dc:title/><title/></r>");
    const std::vector<XmlNode> children = prefixed->DocumentElement()->ChildNodes();
    // The prefix and its colon belong to the name: "dc:title" matches neither "title" nor
    // "dctitle", and an element without prefix does not match "dc:title".
    EXPECT_FALSE(children[0].NameIsIgnoringCase("title"));
    EXPECT_FALSE(children[0].NameIsIgnoringCase("dctitle"));
    EXPECT_FALSE(children[1].NameIsIgnoringCase("dc:title"));
}

// The reader looks for bad references in CDATA sections only when the parser saw "&#" in one.
// A long section reaches the parser in several blocks; "&#" may be cut between two of them.
TEST(XmlDocumentTest, SeesAReferenceInACdataSectionWhereverTheSectionIsCut) {
    // The parser is given the text in pieces of 32 KiB; a section still open at the end of a
    // piece is handed on in blocks of a few hundred bytes.
    const std::size_t piece = 32 * 1024;
    // The opening takes 6 bytes, the x's 31,768 and the rest 13, so the section's content starts
    // at 31,787, which is 981 bytes before the end of the first piece. The 2000 bytes after the
    // reference carry the section past that end.
    const std::string head = "<r><p>" + std::string(piece - 1000, 'x') + "</p><![CDATA[";
    // Moves the reference one byte at a time over 700 places. That is more than one block, so each
    // way of cutting "&" from "#" comes up.
    for (std::size_t at = 0; at < 700; ++at) {
        const std::string text = head + std::string(at, 'a') + "&#12a;" + std::string(2000, 'b') + "]]></r>";
        const std::optional<XmlDocument> document = XmlDocument::Parse(text);
        ASSERT_TRUE(document.has_value());
        ASSERT_TRUE(document->MayHoldCdataCharRefs()) << "\"&#\" at " << at << " in the section";
    }
    // None of these has "&#" inside a section: the section holds "& #" and "&amp;#", and the
    // references stand in plain text outside it.
    EXPECT_FALSE(
        XmlDocument::Parse("<r><![CDATA[a & # &amp;#]]>&#38;#1;<a>&amp;#2;</a></r>")->MayHoldCdataCharRefs());
    // An "&" at the end of one section and a "#" at the start of the next count as well, since
    // adjacent sections can be read as one text.
    EXPECT_TRUE(XmlDocument::Parse("<r><![CDATA[a &]]><![CDATA[#1;]]></r>")->MayHoldCdataCharRefs());
}

// Reading the channel while the parser goes must give what reading the whole document gives,
// on every shape of channel the rules tell apart.
TEST(ChannelReadingTest, GivesWhatTheWholeDocumentGives) {
    const char* const texts[] = {
        "<rss version='2.0'><channel><title>T</title><item><title>1</title></item>\n<item><title>2</title>"
        "<link>http://a.example/?a=1&amp;b=2</link></item></channel></rss>",
        // text, comments, instructions and CDATA beside the items
        "<rss><channel>a<item><title>1</title></item>b<!--c--><item><title>2</title></item><?p x?>"
        "<![CDATA[d]]>c</channel></rss>",
        "<rss><channel>\n  <item><title>1</title></item>  \n  "
        "<item><title>2</title></item>\n</channel></rss>",
        // a bad reference in a CDATA section before, between and after the items, and after the channel
        "<rss><channel><title><![CDATA[&#12a;]]></title><item><title>1</title></item></channel></rss>",
        "<rss><channel><item><title>1</title></item><item><title><![CDATA[x &#12a;]]></title></item>"
        "<item><title>3</title></item></channel></rss>",
        "<rss><channel><item><title>1</title></item><![CDATA[&#0;]]></channel></rss>",
        "<rss><channel><item><title>1</title></item></channel><x><y><![CDATA[&#x110000;]]></y></x></rss>",
        "<rss><channel><item><title>1</title></item></channel><![CDATA[&#0;]]></rss>",
        // an element that holds more than text, then a bad CDATA reference after it
        "<rss><channel><item><title>1</title></item><item><title>a<b/></title></item><item><title>3</title>"
        "</item></channel></rss>",
        "<rss><channel><item><title>a<!--c-->b</title></item><item><title><![CDATA[&#12a;]]></title></item>"
        "</channel></rss>",
        "<rss><channel><title>a<b/></title><item><title>1</title></item></channel></rss>",
        // a good reference in a CDATA section, decoded in the record
        "<rss><channel><item><title><![CDATA[Caf&#233;]]></title></item></channel></rss>",
        // other roots, other channels, prefixes and case
        "<feed><channel><item><title>1</title></item></channel></feed>",
        "<RSS><CHANNEL><ITEM><TITLE>1</TITLE></ITEM></CHANNEL></RSS>",
        "<rss><head><x>1</x></head><channel><item><title>1</title></item></channel>"
        "<channel><item><title>2</title></item></channel></rss>",
        "<rss><channel/><channel><item><title>2</title></item></channel></rss>",
        "<rss xmlns:a='urn:a'><a:channel><a:item><title>1</title></a:item><item><title>2</title></item>"
        "</a:channel></rss>",
        "<rss><x><channel><item><title>1</title></item></channel></x></rss>",
        // items inside other elements, attributes, an item in an item
        "<rss><channel><image><item><title>i</title></item><url>u</url></image><item a='1'><title>1</title>"
        "<item><title>inner</title></item></item></channel></rss>",
        // the channel's head around the items
        "<rss><channel><item><title>1</title></item><title>T</title><ttl>x</ttl><ttl> 5</ttl><TTL>7</TTL>"
        "<language>en</language><copyright/><lastBuildDate>d</lastBuildDate><description>D</description>"
        "</channel></rss>",
        "<!DOCTYPE rss [<!ENTITY e 'x'>]><rss><channel><item><title>1</title></item>&e;<item><title>&e;"
        "</title></item></channel></rss>",
        "<!DOCTYPE rss [<!ENTITY e '<![CDATA[&#0;]]>'><!ENTITY item 'i'>]><rss><channel><item><title>1"
        "</title></item>&e;&item;<item><title>2</title></item></channel></rss>",
        "<!DOCTYPE rss SYSTEM 'rss.dtd'><rss><channel><item><title>1</title></item><item><title>&e;</title>"
        "</item></channel></rss>",
        "<!DOCTYPE rss [<!ENTITY e '<![CDATA[&#38;#0;]]>'><!ENTITY f 'x<b>y</b>'>]><rss><channel><item>"
        "<title>&e;</title></item><item><title>1</title><link>&f;</link></item></channel></rss>",
        // what lies below an item, which the parser hands on without making nodes: adjacent
        // sections, blanks, comments and instructions, text beside CDATA, deeper sections, names
        "<rss><channel><item><title><![CDATA[a]]><![CDATA[b]]></title><link>  <![CDATA[x]]>  </link>"
        "<description>  </description><category> <!--c--> </category></item></channel></rss>",
        "<rss><channel><item><title>1</title></item><item><title>t<![CDATA[x]]></title></item></channel></"
        "rss>",
        "<rss><channel><item><title><?p x?></title></item><item><title> <?p?> "
        "x</title></item></channel></rss>",
        "<rss><channel><item><title>a &amp; b<!--c--></title></item></channel></rss>",
        "<rss><channel><item><x><y><![CDATA[&#0;]]></y></x><title>1</title></item></channel></rss>",
        "<rss><channel><item><![CDATA[&]]><![CDATA[#0;]]><title>1</title></item></channel></rss>",
        "<rss><channel><item><pubDate>a<b><![CDATA[&#12a;]]></b></pubDate></item></channel></rss>",
        "<rss><channel><item><title>a<b/></title><title>2</title></item><item><title>3</title></item>"
        "</channel></rss>",
        "<rss><channel><item><TITLE>1</TITLE><title>2</title><Link>l</Link><pubDate>p</pubDate><PUBDATE/>"
        "<category>c</category><description>d</description></item></channel></rss>",
        "<rss xmlns:dc='urn:dc'><channel><item><dc:title>x</dc:title><p:title>y</p:title><title>z</title>"
        "<link xmlns='urn:l'>l</link></item></channel></rss>",
        "<rss><channel><item>text<title/><link></link>more</item><item/></channel></rss>",
        "<rss><channel><item xml:space='preserve'><title>  <!--c-->  </title></item><item><title>\n \t"
        "</title><link>&#32;</link></item></channel></rss>",
        "<rss><channel><item><title><![CDATA[]]></title><link><![CDATA[]]>  </link></item></channel></rss>",
        // channels with no element in them
        "<rss><channel>  </channel></rss>",
        "<rss><channel>text</channel></rss>",
        "<rss><channel></channel></rss>",
        "<rss></rss>",
        // not well-formed after the items
        "<rss><channel><item><title>1</title></item></channel>",
        "<rss><channel><item><title>1</title></item><item></channel></rss>",
    };
    // The helper returns an empty string when both ways of reading agree, so a failure prints the
    // difference itself. Texts that do not parse belong in the list too: both ways have to agree
    // on them as well.
    for (const char* text : texts)
        EXPECT_EQ(test::DifferenceFromWholeDocument(text), "") << text;
    // Text and sections long enough to reach the parser in several pieces and blocks.
    const std::string longText(300 * 1024, 'x');
    // Each run of x's is 300 KiB, so every item spreads over many pieces of 32 KiB. The four cover
    // an entity between long texts, a reference in the middle of a section, text followed by a
    // section, and a bad reference at the very end.
    for (const std::string& item :
         {"<title>" + longText + "&amp;" + longText + "</title>",
          "<title><![CDATA[" + longText + "&#233;" + longText + "]]></title>",
          "<description>  " + longText + "<![CDATA[" + longText + "]]></description><title>t</title>",
          "<title><![CDATA[" + longText + "&#12a;]]></title>"}) {
        const std::string text = "<rss><channel><item><title>1</title></item><item>" + item +
                                 "</item><item><title>3</title></item></channel></rss>";
        // Only the start of the item is printed, since the whole would fill the log with several
        // hundred kilobytes.
        EXPECT_EQ(test::DifferenceFromWholeDocument(text), "") << item.substr(0, 40);
    }
}

// The real-world feeds live in the shared folder beside the repository, never in it: a clone
// without that folder skips these tests and says why.
class SharedFeedsTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests below can list the folder
    // without checking for it again.
    void SetUp() override {
        if (!std::filesystem::is_directory(test::SharedFeedsDir()))
            GTEST_SKIP()
                << "The real-world feeds are missing: " << test::SharedFeedsDir()
                << " is not a folder (set QUILLFOX_SHARED_DIR to the shared folder that holds feeds/).";
    }
};

// Every real-world feed ends in records or in one of the reading failures.
TEST_F(SharedFeedsTest, ReadingTheChannelAsTheParserGoesGivesWhatTheWholeDocumentGives) {
    for (const auto& entry : std::filesystem::directory_iterator(test::SharedFeedsDir())) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        // A feed that the repair refuses gives no lines to parse, so there is nothing to compare.
        if (RepairRssStream(std::string_view(body), lines) != RepairResult::Repaired)
            continue;
        EXPECT_EQ(test::DifferenceFromWholeDocument(JoinRepairedLines(lines)), "") << entry.path();
    }
}

TEST_F(SharedFeedsTest, EveryFeedEndsInRecordsOrAKnownFailure) {
    const std::string tail =
        "\r\n\r\nplease try again later...\r\nIf this problem persists, please inform us, thanks.\r\n\r\n"
        "support@quillfox.example";
    // The first three come from loading and carry the common tail; the others are shown without
    // it.
    const std::vector<std::string> messages = {"Error processing RSS data." + tail,
                                               "Error, invalid RSS format." + tail,
                                               "Error loading XML data." + tail,
                                               "Selected file has invalid XML code.",
                                               "Selected file is not a valid RSS file.",
                                               "Selected RSS file has not channel information.",
                                               "Element does not contain a single text node"};
    int feeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::SharedFeedsDir())) {
        if (!entry.is_regular_file())
            continue;
        ++feeds;
        const FeedReading reading = ReadFeed(ReadFile(entry.path()));
        const std::string& message = reading.outcome.Message;
        if (reading.stage == FeedStage::Ok) {
            EXPECT_TRUE(reading.items.has_value()) << entry.path();
            // A finished reading has one row for each item, so a row's position is also that of
            // its record.
            EXPECT_EQ(reading.list.rows.size(), reading.items->size()) << entry.path();
        } else {
            // The message about a bad reference begins with the reference from the feed, so it
            // cannot be listed in full and is recognised by its ending.
            EXPECT_TRUE(std::find(messages.begin(), messages.end(), message) != messages.end() ||
                        message.ends_with(" is not a valid XmlCharRef value."))
                << entry.path() << ": " << message;
        }
    }
    // With an empty folder the loop would check nothing and the test would pass, so at least one
    // file is required.
    EXPECT_GT(feeds, 0);
}

TEST_F(SharedFeedsTest, WellFormedFeedsGiveTheRecordsTheyHold) {
    const FeedReading proLinux =
        ReadFeed(ReadFile(test::SharedFeedsDir() / "KDE__syndication__pro-linux.rss091.xml"));
    ASSERT_EQ(proLinux.stage, FeedStage::Ok);
    EXPECT_EQ(proLinux.head.Encoding, "ISO-8859-1");
    EXPECT_EQ(proLinux.head.RssVersion, "0.91");
    EXPECT_EQ(proLinux.head.Title, "Pro-Linux News");
    // The literal is split before "ck" because c is a hexadecimal digit: written in one piece, the
    // escape would run on into the word.
    EXPECT_EQ(proLinux.head.Description, "Pro-Linux - Wir geben Ihrem Computer das Leben zur\xC3\xBC"
                                         "ck");
    EXPECT_EQ(proLinux.head.Copyright, "Copyright 2001-2004 Pro-Linux");
    // The record stands in parentheses because the macro would otherwise take the commas between
    // the braces as separators of its own arguments.
    EXPECT_EQ(proLinux.head.Image, (TRssImage{"http://www.pl-forum.de/images/pl_black.jpg", "Pro-Linux News",
                                              "http://www.pro-linux.de/", ""}));
    ASSERT_EQ(proLinux.items->size(), 3u);
    EXPECT_EQ(
        (*proLinux.items)[1],
        (TRssItem{
            "Captive NTFS 1.1.6.1 erschienen",
            "Bereits am 29. Dezember hat Jan Kratchvil die Version 1.1.6.1 seines Softwarepakets Captive "
            "NTFS freigegeben.",
            "http://www.pro-linux.de/news/2006/9147.html", "", ""}));
    EXPECT_EQ(proLinux.list.rows[2].Caption, "linuxrobots.org startet mit steuerbarem Roboter");

    // A named entity in plain text is escaped by the repair and reaches the title as text;
    // the headline caption would decode it.
    const FeedReading frac = ReadFeed(ReadFile(test::SharedFeedsDir() / "kurtmckee__feedparser__frac14.xml"));
    ASSERT_EQ(frac.stage, FeedStage::Ok);
    EXPECT_EQ(frac.head.Title, "testing &frac14; entity");
    // A channel without items gives an empty list, not a missing one, and the reading still counts
    // as successful.
    EXPECT_TRUE(frac.items->empty());
}

} // namespace
} // namespace quillfox
