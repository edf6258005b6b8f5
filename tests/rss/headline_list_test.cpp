/*
 * Checks how a feed's item list becomes rows of plain-text captions, and how the further columns
 * of a row are read back. A row names its record by index, so SubItems is given the same item list
 * that ListHeadlines was called with.
 */
#include "rss/headline_list.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

// No list and an empty list differ: the first leaves listed false, the second is a listing with no
// rows.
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
}

using Texts = std::vector<std::string_view>;

// Columns are decided over the whole list. One record with a fifth field gives every row a text
// for it, empty where the record has none; in the dated list the second row answers with two empty
// texts.
TEST(ListHeadlinesTest, EveryRowCarriesTheSubItemsThatAnyRecordHas) {
    const RssItemList none{{"a", "", "", "", ""}};
    const HeadlineList plain = ListHeadlines(none);
    EXPECT_EQ(plain.SubItems(plain.rows[0], none), Texts{});
    const RssItemList oneCategory{{"a", "", "", "", ""}, {"b", "", "", "", "World"}, {"c", "", "", "", ""}};
    const HeadlineList list = ListHeadlines(oneCategory);
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.SubItems(list.rows[0], oneCategory), Texts{""});
    EXPECT_EQ(list.SubItems(list.rows[1], oneCategory), Texts{"World"});
    const RssItemList dated{{"a", "", "", "Mon", "X"}, {"b", "", "", "", ""}};
    const HeadlineList both = ListHeadlines(dated);
    EXPECT_EQ(both.SubItems(both.rows[0], dated), (Texts{"Mon", "X"}));
    EXPECT_EQ(both.SubItems(both.rows[1], dated), (Texts{"", ""}));
}

// The row that fails stays, with an empty caption and no Item, and the record after it gets no
// row. Without an Item a row has no sub-items, although "Mon" gives the list a column.
TEST(ListHeadlinesTest, AnInvalidReferenceStopsTheListingAtItsRow) {
    const RssItemList items{
        {"ok", "", "", "Mon", ""}, {"bad &#12a;", "", "", "", ""}, {"never", "", "", "", ""}};
    const HeadlineList list = ListHeadlines(items);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].Caption, "ok");
    EXPECT_EQ(list.rows[1].Caption, "");
    EXPECT_FALSE(list.rows[1].Item.has_value());
    EXPECT_EQ(list.SubItems(list.rows[0], items), Texts{"Mon"});
    EXPECT_EQ(list.SubItems(list.rows[1], items), Texts{});
    EXPECT_EQ(list.outcome.Message, "&#12a; is not a valid XmlCharRef value.");
    EXPECT_EQ(list.outcome.Box, MessageKind::Error);
}

} // namespace
} // namespace quillfox
