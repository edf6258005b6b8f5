#include "shell/window_restore.h"

#include "common/window_system.h"
#include "shell/iconic_start_hint.h"
#include "shell/x11_launch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace quillfox {

namespace {

constexpr char kActivationTokenVariable[] = "XDG_ACTIVATION_TOKEN";
// How long a compositor may take to act on an activation token before the window is mapped anew.
constexpr int kActivationWaitMs = 1000;

void ShowActive(QWidget* window) {
    // showNormal alone keeps a minimised state that the window took before it was hidden, and
    // the window would come back as an icon.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->showNormal();
    window->raise();
    window->activateWindow();
    // A window shown again soon after it was hidden may keep the window system's focus all the
    // while (Qt waits a moment before it takes a lost focus as gone); Qt then reports no change
    // of focus, and the widgets would have no active window to take the keyboard.
    if (QGuiApplication::focusWindow() == window->windowHandle() && QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

// Shows the window and asks for its activation, with `token` when there is one. Qt's Wayland
// platform activates a window with the token it finds in the environment and takes the token
// away once it has sent it; a token still there was not sent (the compositor offers no
// activation), and it goes. True when the token was sent.
bool ShowActiveWithToken(QWidget* window, const QByteArray& token) {
    if (token.isEmpty()) {
        ShowActive(window);
        return false;
    }
    qputenv(kActivationTokenVariable, token);
    ShowActive(window);
    if (qgetenv(kActivationTokenVariable) != token)
        return true;
    qunsetenv(kActivationTokenVariable);
    return false;
}

// A surface mapped anew is shown by every compositor, whatever it did with the old one.
void MapAnew(QWidget* window) {
    window->hide();
    ShowActive(window);
}

void BringWaylandWindowBack(QWidget* window, const QByteArray& token) {
    if (!window->isVisible()) {
        (void)ShowActiveWithToken(window, token);
        return;
    }
    // Even the window that Qt takes for active may be minimised: the compositor's word of a lost
    // focus can still be on its way.
    if (!token.isEmpty() && ShowActiveWithToken(window, token)) {
        // A token the compositor refuses (a stale one, or one of another seat) activates
        // nothing: the window is then mapped anew after all.
        QTimer::singleShot(kActivationWaitMs, window, [window] {
            if (window->isVisible() && !window->isActiveWindow())
                MapAnew(window);
        });
        return;
    }
    MapAnew(window);
}

} // namespace

void BringWindowBack(QWidget* window, const OpenRequest& launch) {
    if (IsWaylandSession()) {
        BringWaylandWindowBack(window, launch.activationToken);
        return;
    }
    // A window that the program once iconified and the window manager restored keeps a start
    // hint that maps it as an icon again; a hidden window is shown normal only without it.
    if (!window->isVisible())
        ClearIconicStartHint(window);
    ShowActive(window);
    CompleteX11Launch(window, launch.startupId);
}

} // namespace quillfox
