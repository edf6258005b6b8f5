#pragma once

#include <QStyledItemDelegate>

namespace quillfox {

// Draws the rows of the headline list. Each caption is laid out in the direction of its own
// text (its first strong character): an Arabic or Urdu headline starts at the right, with its
// punctuation at its end, whatever the list's direction; a left-to-right one is drawn as
// before. A caption cut off at the list's edge shows whole in the row's tooltip.
class HeadlineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace quillfox
