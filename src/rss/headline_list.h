#pragma once

#include "common/outcome.h"
#include "rss/rss_records.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillfox {

// One row of the headline list.
struct THeadlineRow {
    std::string Caption;               // the item's title as one line of plain text
    std::vector<std::string> SubItems; // PubDate and/or Category, when any item has them
    std::optional<std::size_t> Item;   // index of the record in the item list; none for a
                                       // row whose caption could not be made
};

struct HeadlineList {
    bool listed = false;            // false when there was no item list: nothing changes
    std::vector<THeadlineRow> rows; // in feed order
    TOutcome outcome;               // a failure: the conversion error that stopped the listing
};

// The rows for a list of records. A title that holds a numeric reference naming no character
// stops the listing: the rows before stay, the failing row stays with an empty caption and
// no record, and `outcome` holds the conversion error's text for an error box.
HeadlineList ListHeadlines(const RssItems& items);

} // namespace quillfox
