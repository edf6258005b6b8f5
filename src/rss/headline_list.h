#pragma once

#include "common/outcome.h"
#include "rss/rss_records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// One row of the headline list.
struct THeadlineRow {
    std::pmr::string Caption;        // the item's title as one line of plain text
    std::optional<std::size_t> Item; // index of the record in the item list; none for a row
                                     // whose caption could not be made
};

struct HeadlineList {
    TextMemory captionText;         // where the captions lie
    bool listed = false;            // false when there was no item list: nothing changes
    std::vector<THeadlineRow> rows; // in feed order
    TOutcome outcome;               // a failure: the conversion error that stopped the listing
    // Every row with a record carries the same sub-items, the record's own fields: its PubDate
    // when any record has one, then its Category when any record has one (see SubItems).
    bool pubDateSubItem = false;
    bool categorySubItem = false;

    // The sub-items of a row, read from the records the list was made from.
    std::vector<std::string_view> SubItems(const THeadlineRow& row, const RssItemList& items) const;
};

// The rows for a list of records. A title that holds a numeric reference naming no character
// stops the listing: the rows before stay, the failing row stays with an empty caption and
// no record, and `outcome` holds the conversion error's text for an error box.
HeadlineList ListHeadlines(const RssItems& items);

} // namespace quillfox
