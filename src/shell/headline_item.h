#pragma once

#include "common/outcome.h"
#include "rss/headline_list.h"
#include "rss/rss_records.h"

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

#include <cstddef>
#include <optional>

class QTreeWidget;

namespace quillfox {

// A row of the headline list. Lists of thousands of rows are filled at once, so a row keeps
// its caption and record index as plain members and answers with the list's one row picture,
// instead of storing a value per role the way a plain QTreeWidgetItem does.
class HeadlineItem final : public QTreeWidgetItem {
public:
    HeadlineItem(QString caption, std::optional<std::size_t> record, QIcon picture)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), caption_(std::move(caption)), record_(record),
          picture_(std::move(picture)) {}

    QVariant data(int column, int role) const override;

    // The index of the item record the row shows; empty for a row whose caption failed.
    std::optional<std::size_t> Record() const { return record_; }

    // An unread headline is drawn in the list's font made bold, and screen readers hear
    // "unread" as the row's description.
    bool Unread() const { return unread_; }
    void SetUnread(bool unread);

private:
    bool unread_ = false;
    QString caption_;
    std::optional<std::size_t> record_;
    QIcon picture_;
};

// The headline list's stage: adds a row for each headline of `items` below the rows `list`
// has, with the headline picture and the index of its record, all in one step while the list
// does not repaint. A caption that cannot be read stops the listing with an empty row and a
// failure for an error box.
TOutcome AddHeadlineRows(QTreeWidget& list, const RssItems& items);
// The same with the captions made before (ListHeadlines), for instance away from the window's
// thread.
TOutcome AddHeadlineRows(QTreeWidget& list, const HeadlineList& headlines);

} // namespace quillfox
