/*
 * Checks how a feed address is made: the search phrase is trimmed, encoded and cut, then filled
 * with the edition and topic codes into the query format behind the base address. The tests climb
 * from the encoder to BuildFeedUrl, whose expected values are themselves made with
 * FillQueryFormat.
 */
#include "common/program_texts.h"
#include "feed/feed_tables.h"
#include "feed/feed_url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quillfox {
namespace {

struct EncodeCase {
    const char* input;
    const char* expected;
};

class UrlEncodeQueryTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeQueryTest, EncodesWithItsOwnSetOfUnchangedCharacters) {
    EXPECT_EQ(UrlEncodeQuery(GetParam().input), GetParam().expected);
}

// A blank becomes "+", so a real plus must be escaped as %2B. Escaping works byte by byte: the two
// UTF-8 bytes C3 A9 give two escapes.
INSTANTIATE_TEST_SUITE_P(Cases, UrlEncodeQueryTest,
                         testing::Values(EncodeCase{"caf\xC3\xA9 au lait", "caf%C3%A9+au+lait"},
                                         EncodeCase{"a=b", "a=b"}, EncodeCase{"_*~", "%5F%2A%7E"},
                                         EncodeCase{"AZaz09-.", "AZaz09-."},
                                         EncodeCase{"&?/+%", "%26%3F%2F%2B%25"},
                                         EncodeCase{"\x01\xFF", "%01%FF"}, EncodeCase{"", ""}));

TEST(PrepareSearchText, TrimsBlanksAndControlCharacters) {
    EXPECT_EQ(PrepareSearchText(" \t caf\xC3\xA9 au lait\r\n"), "caf%C3%A9+au+lait");
}

TEST(PrepareSearchText, APhraseOfBlanksIsEmpty) { EXPECT_EQ(PrepareSearchText("    \t "), ""); }

TEST(PrepareSearchText, CutsAt2048CharactersEvenInsideAnEscape) {
    // 682 escapes make 2046 characters; the next escape is cut after its "%" and first digit.
    const std::string text(700, '_');
    const std::string prepared = PrepareSearchText(text);
    ASSERT_EQ(prepared.size(), 2048u);
    EXPECT_EQ(prepared.substr(2040), "%5F%5F%5");
}

TEST(FillQueryFormat, FillsPlaceholdersInOrderAndCopiesValuesLiterally) {
    EXPECT_EQ(FillQueryFormat("?edition=%s&topic=%s&q=%s&output=rss", {"us", "w", "%s%d"}),
              "?edition=us&topic=w&q=%s%d&output=rss");
    // Placeholders without a value are filled with nothing.
    EXPECT_EQ(FillQueryFormat("%s-%s-%s", {"a"}), "a--");
}

TEST(BuildFeedUrl, JoinsBaseEditionTopicAndSearch) {
    const std::string expected =
        FeedBaseUrl() + FillQueryFormat(FeedQueryFormat(), {"fr", "t", "caf%C3%A9+au+lait"});
    // The call takes the topic first, the format the edition: 3 gives "t" and 13 gives "fr".
    EXPECT_EQ(BuildFeedUrl(3, 13, " caf\xC3\xA9 au lait "), expected);
}

TEST(BuildFeedUrl, UsesTheEnvironmentsBaseAddress) {
    ::setenv("QUILLFOX_FEED_BASE_URL", "http://127.0.0.1:9/news", 1);
    // The variable is read during the call, so it must be set until the address is built and unset
    // before other tests build theirs.
    const std::string url = BuildFeedUrl(7, 29, "");
    ::unsetenv("QUILLFOX_FEED_BASE_URL");
    EXPECT_EQ(url, "http://127.0.0.1:9/news" + FillQueryFormat(FeedQueryFormat(), {"us", "po", ""}));
}

TEST(BuildFeedUrl, OutOfRangeIndexes) {
    // An unknown country falls back to the default, while an unknown topic gives no address at
    // all; kTopicCount is the first index past the end.
    EXPECT_EQ(BuildFeedUrl(0, 99, ""), BuildFeedUrl(0, kDefaultCountry, ""));
    EXPECT_EQ(BuildFeedUrl(-1, 0, ""), "");
    EXPECT_EQ(BuildFeedUrl(kTopicCount, 0, ""), "");
}

TEST(FeedTables, HoldTheServicesCodes) {
    EXPECT_EQ(TopicCodes[7], "po");
    EXPECT_EQ(TopicCaptions[3], "Science & technology");
    EXPECT_EQ(CountryCaptions[kDefaultCountry], "United States");
    EXPECT_EQ(CountryCaptions[21], "\xC3\x96sterreich");
    EXPECT_EQ(CountryCodes[4], "pt-BR_br");
    EXPECT_EQ(CountryCodes[30], "es_ve");
}

} // namespace
} // namespace quillfox
