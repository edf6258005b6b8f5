#pragma once

// The real pointer of the X display, moved and clicked through the XTEST extension (xdotool),
// so that the window manager sees the clicks as a user's: synthetic Qt events never reach it.

#include <QPoint>
#include <QProcess>
#include <QStringList>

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

// `count` left clicks at `screen`, 80 ms apart (a double-click for count 2).
inline bool ClickAt(QPoint screen, int count = 1) {
    return MovePointer(screen) &&
           XdoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// Presses the left button at `from`, moves to `to` in steps and releases it there.
inline bool DragPointer(QPoint from, QPoint to) {
    if (!MovePointer(from) || !XdoTool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (!XdoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                      QString::number(at.y())}))
            break;
    }
    return XdoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace quillfox::test
