#include "shell/window_restore.h"

#include <QWidget>

namespace quillfox {

void BringWindowBack(QWidget* window) {
    // showNormal alone keeps a minimised state that the window took before it was hidden, and
    // the window would come back as an icon.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace quillfox
