#include "rss/headline_list.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(ListHeadlinesTest, NoItemListChangesNothing) { EXPECT_FALSE(ListHeadlines(std::nullopt).listed); }

TEST(ListHeadlinesTest, AnEmptyFeedGivesAnEmptyList) {
    const HeadlineList list = ListHeadlines(RssItemList{});
    EXPECT_TRUE(list.listed);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_TRUE(list.outcome.Ok);
}

TEST(ListHeadlinesTest, CaptionsArePlainTextInFeedOrder) {
    const HeadlineList list = ListHeadlines(
        RssItemList{{"<b>Rock</b> &amp; roll", "", "", "", ""}, {"two\r\nlines", "", "", "", ""}});
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].Caption, "Rock & roll");
    EXPECT_EQ(list.rows[1].Caption, "twolines");
    EXPECT_EQ(list.rows[1].Item, 1u);
    EXPECT_TRUE(list.rows[0].SubItems.empty());
}

TEST(ListHeadlinesTest, EveryRowCarriesTheSubItemsThatAnyRecordHas) {
    const HeadlineList list =
        ListHeadlines(RssItemList{{"a", "", "", "", ""}, {"b", "", "", "", "World"}, {"c", "", "", "", ""}});
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].SubItems, std::vector<std::string>{""});
    EXPECT_EQ(list.rows[1].SubItems, std::vector<std::string>{"World"});
    const HeadlineList both = ListHeadlines(RssItemList{{"a", "", "", "Mon", "X"}});
    EXPECT_EQ(both.rows[0].SubItems, (std::vector<std::string>{"Mon", "X"}));
}

TEST(ListHeadlinesTest, AnInvalidReferenceStopsTheListingAtItsRow) {
    const HeadlineList list = ListHeadlines(
        RssItemList{{"ok", "", "", "Mon", ""}, {"bad &#12a;", "", "", "", ""}, {"never", "", "", "", ""}});
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].Caption, "ok");
    EXPECT_EQ(list.rows[1].Caption, "");
    EXPECT_FALSE(list.rows[1].Item.has_value());
    EXPECT_TRUE(list.rows[1].SubItems.empty());
    EXPECT_EQ(list.outcome.Message, "&#12a; is not a valid XmlCharRef value.");
    EXPECT_EQ(list.outcome.Box, MessageKind::Error);
}

} // namespace
} // namespace quillfox
