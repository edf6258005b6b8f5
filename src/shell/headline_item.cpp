#include "shell/headline_item.h"

namespace quillfox {

QVariant HeadlineItem::data(int column, int role) const {
    if (column == 0 && role == Qt::DisplayRole)
        return caption_;
    if (column == 0 && role == Qt::DecorationRole)
        return picture_;
    return QTreeWidgetItem::data(column, role);
}

} // namespace quillfox
