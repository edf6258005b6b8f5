/*
 * Checks the rules that decide what is stored: the key that names an item, which items of a list
 * fit, and how many lists fit together. The rules work on plain values, so no database is needed.
 * Items are chosen by index, and their keys are passed beside them in the same order.
 */
#include "news/stored_list_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillfox {
namespace {

// An empty expected key means that the item cannot be recognised again.
struct KeyCase {
    TRssItem item;
    std::string expected;
};

class HeadlineKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(HeadlineKeyTest, IsTheLinkElseTheTitle) {
    EXPECT_EQ(HeadlineKey(GetParam().item), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlineKeyTest,
                         testing::Values(KeyCase{{"Title", "Text", "http://l.example/1", "Mon", "Cat"},
                                                 "link:http://l.example/1"},
                                         KeyCase{{"Title", "Text", "", "Mon", "Cat"}, "title:Title"},
                                         // the same text in another field names another item
                                         KeyCase{{"", "", "Title", "", ""}, "link:Title"},
                                         KeyCase{{"", "Only a description", "", "Mon", "Cat"}, ""}));

TEST(HeadlineKeyTest, AVeryLongTitleIsCut) {
    TRssItem item;
    item.Title = std::string(5000, 't');
    // The limit covers the whole key, so the six bytes of "title:" leave that many fewer for the
    // title.
    EXPECT_EQ(HeadlineKey(item), "title:" + std::string(kMaxHeadlineKeyBytes - 6, 't'));
}

// The items have no links, so their keys come from their numbered titles and all differ.
RssItemList Items(std::size_t count, std::size_t descriptionBytes) {
    RssItemList items;
    for (std::size_t i = 0; i < count; ++i) {
        TRssItem item = items.NewItem();
        item.Title = "Title " + std::to_string(i);
        item.Description = std::string(descriptionBytes, 'd');
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> Keys(const RssItemList& items) {
    std::vector<std::string> keys;
    for (const TRssItem& item : items)
        keys.push_back(HeadlineKey(item));
    return keys;
}

TEST(ItemsToStoreTest, KeepsTheFirstFiveHundredItems) {
    // Ten-byte descriptions keep the list small enough that the item count is the limit reached,
    // not the bytes.
    const RssItemList items = Items(kMaxStoredItems + 20, 10);
    const TStoredItems stored = ItemsToStore(items, Keys(items));
    ASSERT_EQ(stored.Items.size(), kMaxStoredItems);
    EXPECT_EQ(stored.Items.back(), kMaxStoredItems - 1);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kMaxStoredItems; ++i)
        bytes += StoredItemBytes(items[i], HeadlineKey(items[i]));
    EXPECT_EQ(stored.Bytes, bytes);
}

TEST(ItemsToStoreTest, LeavesOutAnItemThatDoesNotFitAndTriesTheNextOnes) {
    RssItemList items = Items(4, 100);
    items[1].Description = std::string(kMaxStoredListBytes, 'x'); // alone above the limit
    // With the first item's 100 bytes this leaves 200 for all else counted for the two. A fourth
    // description would take 100 of those, leaving too little for the other fields of three items.
    items[2].Description = std::string(kMaxStoredListBytes - 300, 'y');
    const TStoredItems stored = ItemsToStore(items, Keys(items));
    // The fourth does not fit beside the third either.
    EXPECT_EQ(stored.Items, (std::vector<std::size_t>{0, 2}));
    EXPECT_LE(stored.Bytes, kMaxStoredListBytes);
}

struct BudgetCase {
    // The order matters: sizes are added from the newest on, and kept counts the lists before the
    // first that does not fit.
    std::vector<std::size_t> sizesNewestFirst;
    std::size_t kept;
};

class ListsWithinBudgetTest : public testing::TestWithParam<BudgetCase> {};

TEST_P(ListsWithinBudgetTest, KeepsTheNewestListsThatFitTogether) {
    EXPECT_EQ(ListsWithinBudget(GetParam().sizesNewestFirst), GetParam().kept);
}

// Four quarters fill the limit exactly and all stay, so the limit itself is allowed; one more byte
// is too much.
constexpr std::size_t kQuarter = kMaxStoredBytes / 4;
INSTANTIATE_TEST_SUITE_P(Cases, ListsWithinBudgetTest,
                         testing::Values(BudgetCase{{}, 0},
                                         BudgetCase{{kQuarter, kQuarter, kQuarter, kQuarter}, 4},
                                         BudgetCase{{kQuarter, kQuarter, kQuarter, kQuarter, 1}, 4},
                                         // an older list that would fit after one that does not goes as well
                                         BudgetCase{{kQuarter, kMaxStoredBytes, 1}, 1},
                                         // the newest stays whatever its size
                                         BudgetCase{{kMaxStoredBytes * 2, 1}, 1}));

} // namespace
} // namespace quillfox
