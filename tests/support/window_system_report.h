#pragma once

// What the window system itself reports of a top-level window, not Qt's own idea of it (which
// stays "normal" while a Wayland compositor keeps the window minimised): under the compositor of
// run-under-compositor.sh, KWin through its scripting interface; under X11, the window's WM_STATE
// as the window manager keeps it and the root's _NET_ACTIVE_WINDOW.

#include "common/x11_support.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QWidget>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillfox::test {

struct ReportedWindow {
    bool present = false; // mapped and managed
    bool minimized = false;
    bool active = false;
    QRect frame; // under the compositor only

    QString Describe() const {
        return QStringLiteral("present %1, minimized %2, active %3, frame %4,%5 %6x%7")
            .arg(present)
            .arg(minimized)
            .arg(active)
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    }
};

// The test runs under the compositor (run-under-compositor.sh says where KWin writes its log).
inline bool UnderCompositor() { return !qEnvironmentVariableIsEmpty("KWIN_TEST_LOG"); }

namespace detail {

// Runs a KWin script that prints the state of this process's window with `caption`, and reads
// the printed line from KWin's log.
inline ReportedWindow KWinReport(const QString& caption) {
    static int queries = 0;
    const int query = ++queries;
    const QString marker = QStringLiteral("QUILLFOX-REPORT %1 ").arg(query);
    const QString captionJson =
        QString::fromUtf8(QJsonDocument(QJsonArray{caption}).toJson(QJsonDocument::Compact));
    QTemporaryFile script(QDir::tempPath() + "/quillfox-kwin-XXXXXX.js");
    if (!script.open())
        return {};
    script.write(QStringLiteral(R"(
var wanted = %1[0];
var found = null;
var clients = workspace.clientList();
for (var i = 0; i < clients.length; ++i) {
    if (clients[i].pid == %2 && clients[i].caption == wanted)
        found = clients[i];
}
print("%3" + (found === null ? "null" : JSON.stringify({
    minimized: found.minimized, active: workspace.activeClient == found,
    x: found.frameGeometry.x, y: found.frameGeometry.y,
    width: found.frameGeometry.width, height: found.frameGeometry.height})));
)")
                     .arg(captionJson)
                     .arg(QCoreApplication::applicationPid())
                     .arg(marker)
                     .toUtf8());
    script.close();
    QDBusInterface scripting("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting");
    const QString plugin = QStringLiteral("quillfox-report-%1").arg(query);
    const QDBusReply<int> id = scripting.call("loadScript", script.fileName(), plugin);
    if (!id.isValid())
        return {};
    QDBusInterface(QStringLiteral("org.kde.KWin"), QStringLiteral("/%1").arg(id.value()),
                   "org.kde.kwin.Script")
        .call("run");
    QByteArray line;
    QFile log(qEnvironmentVariable("KWIN_TEST_LOG"));
    (void)QTest::qWaitFor(
        [&] {
            if (!log.isOpen() && !log.open(QIODevice::ReadOnly))
                return false;
            while (log.canReadLine() || !log.atEnd()) {
                const QByteArray next = log.readLine();
                if (const qsizetype at = next.indexOf(marker.toUtf8()); at >= 0) {
                    line = next.mid(at + marker.size()).trimmed();
                    return true;
                }
            }
            return false;
        },
        5000);
    scripting.call("unloadScript", plugin);
    const QJsonObject state = QJsonDocument::fromJson(line).object();
    if (state.isEmpty())
        return {};
    return {true, state.value("minimized").toBool(), state.value("active").toBool(),
            QRect(state.value("x").toInt(), state.value("y").toInt(), state.value("width").toInt(),
                  state.value("height").toInt())};
}

inline ReportedWindow X11Report(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created))
        return {};
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t wmState = X11Atom(connection, "WM_STATE");
    using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;
    const Reply state(xcb_get_property_reply(
                          connection, xcb_get_property(connection, 0, id, wmState, wmState, 0, 2), nullptr),
                      &std::free);
    std::uint32_t stateValue = 0; // Withdrawn
    if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4)
        std::memcpy(&stateValue, xcb_get_property_value(state.get()), 4);
    const Reply active(xcb_get_property_reply(connection,
                                              xcb_get_property(connection, 0, X11RootWindow(connection),
                                                               X11Atom(connection, "_NET_ACTIVE_WINDOW"),
                                                               XCB_ATOM_WINDOW, 0, 1),
                                              nullptr),
                       &std::free);
    xcb_window_t activeWindow = XCB_WINDOW_NONE;
    if (active && active->format == 32 && xcb_get_property_value_length(active.get()) >= 4)
        std::memcpy(&activeWindow, xcb_get_property_value(active.get()), 4);
    constexpr std::uint32_t kNormalState = 1;
    constexpr std::uint32_t kIconicState = 3;
    return {stateValue == kNormalState || stateValue == kIconicState, stateValue == kIconicState,
            activeWindow == id, window.frameGeometry()};
}

} // namespace detail

inline ReportedWindow ReportedState(QWidget& window) {
    return UnderCompositor() ? detail::KWinReport(window.windowTitle()) : detail::X11Report(window);
}

// The window is shown to the user: managed, not minimised, and the active window.
inline bool ShownAndActive(QWidget& window) {
    const ReportedWindow state = ReportedState(window);
    return state.present && !state.minimized && state.active;
}

} // namespace quillfox::test
