/*
 * Decides what the store keeps: an item's identity, which items of one list fit its limits, and
 * how many lists fit the total. The functions share no state; ItemsToStore measures each item with
 * StoredItemBytes, using the keys its caller passes in the same order as the items.
 */
#include "news/stored_list_rules.h"

#include <algorithm>
#include <string_view>

namespace quillfox {

namespace {

// The room of a row beside its text: the position, the list it belongs to, SQLite's own record.
constexpr std::size_t kStoredItemOverhead = 64;

std::string KeyOf(std::string_view kind, std::string_view value) {
    std::string key(kind);
    key.append(value.substr(0, kMaxHeadlineKeyBytes - key.size()));
    return key;
}

} // namespace

std::string HeadlineKey(const TRssItem& item) {
    if (!item.Link.empty())
        return KeyOf("link:", item.Link);
    if (!item.Title.empty())
        return KeyOf("title:", item.Title);
    return {};
}

std::size_t StoredItemBytes(const TRssItem& item, const std::string& key) {
    return item.Title.size() + item.Description.size() + item.Link.size() + item.PubDate.size() +
           item.Category.size() + key.size() + kStoredItemOverhead;
}

TStoredItems ItemsToStore(const RssItemList& items, const std::vector<std::string>& keys) {
    TStoredItems stored;
    for (std::size_t i = 0; i < items.size() && stored.Items.size() < kMaxStoredItems; ++i) {
        const std::size_t bytes = StoredItemBytes(items[i], keys[i]);
        // stored.Bytes never passes kMaxStoredListBytes, so this subtraction cannot wrap.
        if (bytes > kMaxStoredListBytes - stored.Bytes)
            continue;
        stored.Items.push_back(i);
        stored.Bytes += bytes;
    }
    return stored;
}

std::size_t ListsWithinBudget(const std::vector<std::size_t>& sizesNewestFirst) {
    std::size_t room = 0;
    std::size_t kept = 0;
    for (const std::size_t size : sizesNewestFirst) {
        // The newest list may exceed the budget alone; std::min then leaves a room of 0 where the
        // unsigned subtraction would wrap. After a first list of 5 MiB, a second of 256 bytes ends
        // the count.
        if (kept > 0 && size > kMaxStoredBytes - std::min(room, kMaxStoredBytes))
            break;
        room += size;
        ++kept;
    }
    return kept;
}

} // namespace quillfox
