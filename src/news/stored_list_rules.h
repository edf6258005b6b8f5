#pragma once

#include "rss/rss_records.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace quillfox {

// Which list: the edition (`SelCountry`), the topic index and the search text, from which the
// feed address is built.
struct TListKey {
    int Edition = 0;
    int Topic = 0;
    std::string Search;

    bool operator==(const TListKey&) const = default;
};

// An item's identity, which its read mark and the telling of new items go by: "link:" and its
// Link, else "title:" and its Title, cut to kMaxHeadlineKeyBytes; empty when it has neither
// (such an item is never read and never new). Records carry no guid: the repair before the
// reading keeps only the elements the records are read from.
inline constexpr std::size_t kMaxHeadlineKeyBytes = 2048;
std::string HeadlineKey(const TRssItem& item);

// What of a list is stored: at most kMaxStoredItems items and kMaxStoredListBytes of room.
inline constexpr std::size_t kMaxStoredItems = 500;
inline constexpr std::size_t kMaxStoredListBytes = std::size_t{1} << 20;
// All stored lists together take at most kMaxStoredBytes of room: the newest lists stay, older
// ones go (see ListsWithinBudget).
inline constexpr std::size_t kMaxStoredBytes = std::size_t{4} << 20;
// The room a list takes beside its items'.
inline constexpr std::size_t kStoredListOverhead = 256;
// A read mark of an item that is in no stored list goes this long after the item was last
// read or last in a stored list.
inline constexpr std::chrono::days kReadMarkLife{30};

// The room an item takes in the store: its text, its key and a share for its row.
std::size_t StoredItemBytes(const TRssItem& item, const std::string& key);

// The items of a list that are stored, in list order: each that still fits the limits above,
// given the items before it that fit; one that does not fit (a description of megabytes) is
// left out and the items after it are still tried. `Bytes` is the room of the stored items.
struct TStoredItems {
    std::vector<std::size_t> Items; // indexes into the list
    std::size_t Bytes = 0;
};
TStoredItems ItemsToStore(const RssItemList& items, const std::vector<std::string>& keys);

// How many of the stored lists stay, given the room of each (its items' and
// kStoredListOverhead), newest first: as many as fit kMaxStoredBytes together, and the newest
// always.
std::size_t ListsWithinBudget(const std::vector<std::size_t>& sizesNewestFirst);

} // namespace quillfox
