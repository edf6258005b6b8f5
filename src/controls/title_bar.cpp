#include "controls/title_bar.h"

#include "controls/region_bt.h"
#include "controls/region_bt_pictures.h"

#include <QKeySequence>
#include <QShortcut>

namespace quillfox {

TRegionBt* NewTitleBarButton(QWidget* titlePanel, const char* objectName,
                             const RegionButtonPictures& pictures, const QString& hint) {
    auto* button = new TRegionBt(titlePanel);
    button->setObjectName(QString::fromLatin1(objectName));
    UsePictures(button, pictures);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
    button->SetShowHotHint(true);
    button->SetCursorHotHand(true);
    button->SetAnimateMouse(1);
    return button;
}

void AddCloseShortcuts(QWidget* window) {
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace quillfox
