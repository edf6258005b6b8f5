#include "shell/application_setup.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace quillfox {

void PrepareApplication() {
    // The description window's web engine shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("quillfox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillfox Reader"));
    // The window hides to the tray, and the description window may be the last one open: the
    // run ends only when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(0xE4, 0xE7, 0xED));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

} // namespace quillfox
