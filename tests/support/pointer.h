#pragma once

// The real pointer of the X display, moved and clicked through the XTEST extension (xdotool),
// so that the window manager sees the clicks as a user's: synthetic Qt events never reach it.

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace quillfox::test {

// Runs xdotool with `arguments`; true when it ran and succeeded.
inline bool XdoTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

inline bool MovePointer(QPoint screen) {
    return XdoTool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y())});
}

// `count` left clicks at `screen`, 60 ms apart (a double-click for count 2). One run of xdotool
// makes them all, so that they stay 60 ms apart on the display's clock however long a busy
// machine takes to start a program; the program takes its events as they come, as a user's.
inline bool ClickAt(QPoint screen, int count = 1) {
    if (!MovePointer(screen))
        return false;
    const bool clicked = XdoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                                  QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    QTest::qWait(60);
    return clicked;
}

// Presses the left button at `from`, moves to `to` in steps and releases it there. The program
// takes its events between the steps, as it would while a user drags.
inline bool DragPointer(QPoint from, QPoint to) {
    if (!MovePointer(from) || !XdoTool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    QTest::qWait(100);
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (!XdoTool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}))
            break;
        QTest::qWait(50);
    }
    const bool released = XdoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(100);
    return released;
}

} // namespace quillfox::test
