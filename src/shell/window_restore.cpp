#include "shell/window_restore.h"

#include "shell/iconic_start_hint.h"

#include <QWidget>

namespace quillfox {

void BringWindowBack(QWidget* window) {
    // A window that the program once iconified and the window manager restored keeps a start
    // hint that maps it as an icon again; a hidden window is shown normal only without it.
    if (!window->isVisible())
        ClearIconicStartHint(window);
    // showNormal alone keeps a minimised state that the window took before it was hidden, and
    // the window would come back as an icon.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace quillfox
