#include "shell/headline_item.h"

#include "common/qt_text.h"
#include "resources/program_pictures.h"
#include "rss/headline_list.h"

#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QTreeWidget>

namespace quillfox {

QVariant HeadlineItem::data(int column, int role) const {
    if (column == 0 && role == Qt::DisplayRole)
        return caption_;
    if (column == 0 && role == Qt::DecorationRole)
        return picture_;
    if (column == 0 && unread_ && role == Qt::FontRole && treeWidget() != nullptr) {
        QFont bold = treeWidget()->font();
        bold.setBold(true);
        return bold;
    }
    if (column == 0 && unread_ && role == Qt::AccessibleDescriptionRole)
        return QCoreApplication::translate("HeadlineItem", "unread");
    return QTreeWidgetItem::data(column, role);
}

void HeadlineItem::SetUnread(bool unread) {
    if (unread_ == unread)
        return;
    unread_ = unread;
    emitDataChanged();
}

TOutcome AddHeadlineRows(QTreeWidget& list, const RssItems& items) {
    return AddHeadlineRows(list, ListHeadlines(items));
}

TOutcome AddHeadlineRows(QTreeWidget& list, const HeadlineList& headlines) {
    const QIcon rowPicture = ImageListIcon(kImageHeadline);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(headlines.rows.size()));
    for (const THeadlineRow& headline : headlines.rows)
        rows.append(new HeadlineItem(ToQString(headline.Caption), headline.Item, rowPicture));
    list.setUpdatesEnabled(false);
    list.addTopLevelItems(rows);
    list.setUpdatesEnabled(true);
    return headlines.outcome;
}

} // namespace quillfox
