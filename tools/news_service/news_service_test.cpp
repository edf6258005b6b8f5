/*
 * Checks the sample feed builder against the real data file and tables, and the loader against bad
 * files. The fixture loads the items afresh for each of its tests, which then look for pieces of
 * text in the feed instead of parsing it. Expected counts and headlines therefore depend on the
 * data file, and editing that file can fail these tests.
 */
#include "news_service.h"

#include "feed/feed_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quillfox::news {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

class SampleNewsTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on an empty list.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadSampleNews(QUILLFOX_SAMPLE_NEWS, items_, error)) << error;
    }
    std::vector<TSampleItem> items_;
};

// Goes through every pair in the tables, so a new edition or topic code also needs at least 24
// fitting items in the data file.
TEST_F(SampleNewsTest, EveryEditionAndTopicHasAFewDozenItems) {
    for (const auto edition : CountryCodes) {
        for (const auto topic : TopicCodes) {
            const std::string feed = BuildSampleFeed(items_, edition, topic, "");
            EXPECT_GE(Count(feed, "<item>"), 24u) << edition << " " << topic;
            EXPECT_NE(feed.find("<rss version=\"2.0\">"), std::string::npos);
        }
    }
}

TEST_F(SampleNewsTest, TheFeedShowsWhatRealFeedsHave) {
    const std::string feed = BuildSampleFeed(items_, "es_ar", "n", "");
    EXPECT_NE(feed.find("<title>Argentina: "), std::string::npos) << "national items name the edition";
    EXPECT_NE(feed.find("<![CDATA["), std::string::npos);
    EXPECT_NE(feed.find("&lt;p&gt;"), std::string::npos);
    EXPECT_NE(feed.find("&#8211;"), std::string::npos);
    EXPECT_NE(feed.find("&topic=n"), std::string::npos) << "links keep their raw ampersands";
    EXPECT_NE(feed.find("<pubDate>"), std::string::npos);
    EXPECT_NE(feed.find("Lluvias intensas"), std::string::npos) << "titles in the edition's language";
    EXPECT_EQ(feed.find("Sturm sorgt"), std::string::npos) << "not in another edition's language";
}

TEST_F(SampleNewsTest, TheSearchPhraseFilters) {
    const std::string all = BuildSampleFeed(items_, "us", "b", "");
    // Covers two rules at once: capitals in the phrase do not matter, and a plain "&" finds the
    // "&amp;" of the XML text.
    const std::string found = BuildSampleFeed(items_, "us", "b", "at&t DIVIDEND");
    EXPECT_EQ(Count(found, "<item>"), 2u);
    EXPECT_LT(Count(found, "<item>"), Count(all, "<item>"));
    // No item may hold both words; one missing word is enough to drop an item.
    EXPECT_EQ(Count(BuildSampleFeed(items_, "us", "b", "zebra crossing"), "<item>"), 0u);
}

TEST_F(SampleNewsTest, UnknownEditionOrTopicGivesNothing) {
    EXPECT_EQ(BuildSampleFeed(items_, "xx", "w", ""), "");
    EXPECT_EQ(BuildSampleFeed(items_, "us", "zz", ""), "");
}

TEST(EditionLanguage, ReadsTheServicesNotation) {
    EXPECT_EQ(EditionLanguage("es_ar"), "es");
    // Has both separators, so it shows that the hyphen ends the language when it comes before the
    // underscore.
    EXPECT_EQ(EditionLanguage("pt-BR_br"), "pt");
    EXPECT_EQ(EditionLanguage("de"), "de");
    EXPECT_EQ(EditionLanguage("us"), "en");
    EXPECT_EQ(EditionLanguage("en_ie"), "en");
}

TEST(LoadSampleNews, ABadFileGivesAClearError) {
    const std::string path = testing::TempDir() + "/bad_news.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens it. The entry lacks a topic and has a number for a title.
    std::ofstream(path) << "{\"items\": [ {\"title\": 5} ]}";
    std::vector<TSampleItem> items;
    std::string error;
    EXPECT_FALSE(LoadSampleNews(path, items, error));
    EXPECT_NE(error.find("topic and a title"), std::string::npos);
    EXPECT_FALSE(LoadSampleNews(path + ".missing", items, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
} // namespace quillfox::news
