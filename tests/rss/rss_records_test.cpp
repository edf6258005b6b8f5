#include "rss/headline_list.h"
#include "rss/rss_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillfox {
namespace {

// Texts too long to be kept inside a string, so that they lie in the list's memory.
std::pmr::string Long(std::string_view text) {
    return std::pmr::string(text) + " is a text of more than a few characters";
}

RssItemList ListOf(std::initializer_list<std::string> titles) {
    RssItemList list;
    for (const std::string& title : titles) {
        TRssItem item = list.NewItem();
        item.Title = Long(title);
        item.Link = Long("http://127.0.0.1/" + title);
        list.push_back(std::move(item));
    }
    return list;
}

// Run under AddressSanitizer as well: a record whose text outlives its memory fails there.
TEST(RssItemListTest, RecordsKeepTheirTextWhenListsAreMovedCopiedAndReplaced) {
    RssItems kept;
    RssItemList copy;
    {
        RssItemList first = ListOf({"one", "two"});
        RssItemList moved = std::move(first);
        copy = moved;
        moved = ListOf({"three"}); // replaces records whose text lies in other memory
        kept = std::move(moved);
    }
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ((*kept)[0].Title, Long("three"));
    EXPECT_EQ((*kept)[0].Link, Long("http://127.0.0.1/three"));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].Title, Long("two"));
    kept = copy; // a copy of a copy, the first copy then replaced
    copy = ListOf({"four"});
    EXPECT_EQ((*kept)[0].Title, Long("one"));
    EXPECT_EQ(copy[0].Title, Long("four"));
    FreeRssItems(kept);
    EXPECT_FALSE(kept.has_value());
}

TEST(RssItemListTest, RowsKeepTheirCaptionsWhenTheListIsReplaced) {
    const RssItems items = ListOf({"one", "two"});
    HeadlineList list = ListHeadlines(items);
    list = ListHeadlines(ListOf({"three"}));
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].Caption, Long("three"));
}

} // namespace
} // namespace quillfox
