#include "news/stored_list_rules.h"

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
        if (bytes > kMaxStoredListBytes - stored.Bytes)
            continue;
        stored.Items.push_back(i);
        stored.Bytes += bytes;
    }
    return stored;
}

} // namespace quillfox
