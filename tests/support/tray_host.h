#pragma once

// A real system tray for widget tests: trayer, started on the test's X display, owns the tray
// selection until the object goes. Qt then reports a system tray and the icon's geometry, and
// no tray again once the object has gone.

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

namespace quillfox::test {

class TrayHost {
public:
    static constexpr int Width = 120;
    static constexpr int Height = 24;

    TrayHost() {
        process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                  QString::number(Width), "--height", QString::number(Height),
                                  "--SetDockType", "true"});
        process_.waitForStarted(5000);
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 5000);
    }
    ~TrayHost() {
        process_.terminate();
        process_.waitForFinished(3000);
        // Qt learns of the tray's going through the display's events: the next test finds no tray.
        (void)QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000);
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool Running() const { return process_.state() == QProcess::Running; }

    // The icon has its place in the tray, at the right end of the screen's top edge. Until then
    // the tray and a window manager may still be moving it.
    static bool Holds(const QSystemTrayIcon& icon) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect tray(screen.right() + 1 - Width, screen.top(), Width, Height);
        return icon.isVisible() && tray.contains(icon.geometry());
    }

private:
    QProcess process_;
};

} // namespace quillfox::test
