/*
 * Turns feed records into rows of plain-text captions and decides once, for the whole list, which
 * sub-items its rows show. Rows refer to records by index, so SubItems must be given the same
 * records the list was made from.
 */
#include "rss/headline_list.h"

#include "rss/html_convert.h"

#include <algorithm>

namespace quillfox {

std::vector<std::string_view> HeadlineList::SubItems(const THeadlineRow& row,
                                                     const RssItemList& items) const {
    std::vector<std::string_view> subItems;
    // A row whose caption failed has no index and gets no sub-items.
    if (!row.Item || *row.Item >= items.size())
        return subItems;
    const TRssItem& item = items[*row.Item];
    // The flag decides, not this record's field: an empty date still takes its place, so the
    // category does not move into it. The views point into `items`, which must outlive them.
    if (pubDateSubItem)
        subItems.emplace_back(item.PubDate);
    if (categorySubItem)
        subItems.emplace_back(item.Category);
    return subItems;
}

HeadlineList ListHeadlines(const RssItems& items) {
    HeadlineList list;
    if (!items)
        return list;
    list.listed = true;
    list.pubDateSubItem =
        std::any_of(items->begin(), items->end(), [](const TRssItem& item) { return !item.PubDate.empty(); });
    list.categorySubItem = std::any_of(items->begin(), items->end(),
                                       [](const TRssItem& item) { return !item.Category.empty(); });
    list.rows.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        THeadlineRow& row =
            list.rows.emplace_back(THeadlineRow{std::pmr::string(list.captionText.Allocator()), {}});
        // The row is already in the list, and its index is set only after the conversion succeeds.
        try {
            row.Caption = HtmlToPlainText((*items)[i].Title);
        } catch (const XmlCharRefError& error) {
            list.outcome = TOutcome::Failure(error.what(), MessageKind::Error);
            break;
        }
        row.Item = i;
    }
    return list;
}

} // namespace quillfox
