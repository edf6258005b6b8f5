#pragma once

// A real system tray for widget tests: trayer, started on the test's X display, owns the tray
// selection until the object goes. Qt then reports a system tray and the icon's geometry, and
// no tray again once the object has gone.

#include <QProcess>
#include <QSystemTrayIcon>
#include <QtTest>

namespace quillfox::test {

class TrayHost {
public:
    TrayHost() {
        process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                  "120", "--height", "24", "--SetDockType", "true"});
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

private:
    QProcess process_;
};

} // namespace quillfox::test
