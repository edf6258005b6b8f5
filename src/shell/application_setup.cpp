#include "shell/application_setup.h"

#include "common/install_facts.h"
#include "resources/program_pictures.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace quillfox {

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("quillfox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillfox Reader"));
    // The installed desktop entry's name: Wayland desktops match windows to it through the
    // application id, X11 desktops through the window class "quillfox" (the application name),
    // which the entry gives as its StartupWMClass.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    // Every window of the program (description, configuration, messages) carries its icon.
    QApplication::setWindowIcon(ThemedProgramIcon());
    // The window hides to the tray, and the description window may be the last one open: the
    // run ends only when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(0xE4, 0xE7, 0xED));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

} // namespace quillfox
