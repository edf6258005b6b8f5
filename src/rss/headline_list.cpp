#include "rss/headline_list.h"

#include "rss/html_convert.h"

#include <algorithm>

namespace quillfox {

HeadlineList ListHeadlines(const RssItems& items) {
    HeadlineList list;
    if (!items)
        return list;
    list.listed = true;
    const bool hasPubDate =
        std::any_of(items->begin(), items->end(), [](const TRssItem& item) { return !item.PubDate.empty(); });
    const bool hasCategory = std::any_of(items->begin(), items->end(),
                                         [](const TRssItem& item) { return !item.Category.empty(); });
    list.rows.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const TRssItem& item = (*items)[i];
        THeadlineRow& row = list.rows.emplace_back();
        try {
            row.Caption = HtmlToPlainText(item.Title);
        } catch (const XmlCharRefError& error) {
            list.outcome = TOutcome::Failure(error.what(), MessageKind::Error);
            break;
        }
        row.SubItems.reserve((hasPubDate ? 1 : 0) + (hasCategory ? 1 : 0));
        if (hasPubDate)
            row.SubItems.push_back(item.PubDate);
        if (hasCategory)
            row.SubItems.push_back(item.Category);
        row.Item = i;
    }
    return list;
}

} // namespace quillfox
