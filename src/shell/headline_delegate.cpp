#include "shell/headline_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace quillfox {

void HeadlineDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The alignment stays "leading", which the style turns to the right for a right-to-left row.
    option->direction = option->text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

bool HeadlineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* widget = option.widget != nullptr ? option.widget : view;
    const QStyle* style = widget->style() != nullptr ? widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
    // The style keeps a margin on each side of the text within its room.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int needed = row.fontMetrics.horizontalAdvance(row.text) + 2 * margin;
    if (row.text.isEmpty() || needed <= room.width()) {
        QToolTip::hideText();
        return true;
    }
    // The caption as it reads, never as markup; wrapped when it is wider than the screen.
    const QString tip =
        QStringLiteral("<p dir=\"%1\">%2</p>")
            .arg(row.direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                 row.text.toHtmlEscaped());
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    return true;
}

} // namespace quillfox
