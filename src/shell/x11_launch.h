#pragma once

#include <QByteArray>

class QWidget;

namespace quillfox {

// Makes `window`'s coming to the front under X11 the answer to a launch that had the startup id
// `startupId` (a later start of the program that handed its launch over to this one):
// - the window carries the id as _NET_STARTUP_ID, so the window manager counts the showing as
//   that launch's and not as a program taking the focus by itself;
// - the window manager is asked to activate the window with the launch's own time (the id's
//   "_TIME" part), when the id has one;
// - the launch's startup feedback (the busy cursor, the task bar's entry) is ended with the
//   startup notification's "remove" message, as the launched program would end it on showing
//   its first window.
// Call it after the window is shown. It does nothing without an id, when the program does not
// run on X11, or when the window has no native window.
void CompleteX11Launch(QWidget* window, const QByteArray& startupId);

// The launch time in a startup id ("..._TIME12345"); 0 when the id has none.
unsigned StartupIdTime(const QByteArray& startupId);

// The startup notification message that ends the launch `startupId`, as the freedesktop.org
// startup notification protocol writes it: `remove: ID=<id>`, the value quoted when it holds a
// space, a quote or a backslash.
QByteArray StartupRemoveMessage(const QByteArray& startupId);

} // namespace quillfox
