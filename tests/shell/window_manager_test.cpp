// The windows under a real window manager (openbox, started by run-on-own-display.sh
// --window-manager), driven with the display's real pointer: what synthetic events cannot show,
// because the window manager takes part.

#include "shell/desktop_tray.h"
#include "shell/main_form.h"
#include "shell/work_messages.h"
#include "viewer/descrip_form.h"

#include "support/control.h"
#include "support/descrip_owner.h"
#include "support/pointer.h"
#include "support/tray_host.h"
#include "support/xdg_home.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace quillfox;
using test::Control;

namespace {

// The window is shown normally, active, and the window system's focus is in it.
bool NormalActiveInFront(QWidget& window) {
    return window.isVisible() && !window.isMinimized() && !(window.windowState() & Qt::WindowMinimized) &&
           window.isActiveWindow() && QGuiApplication::focusWindow() == window.windowHandle();
}

QString Describe(QWidget& window) {
    return QStringLiteral("visible %1, minimized %2, state %3, active %4, focus window %5")
               .arg(window.isVisible())
               .arg(window.isMinimized())
               .arg(int(window.windowState()))
               .arg(window.isActiveWindow())
               .arg(QGuiApplication::focusWindow() == window.windowHandle()) +
           " aw=" +
           (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() + "/" +
                                               QApplication::activeWindow()->metaObject()->className()
                                         : QString("none"));
}

// Shows the main window and presses its Minimize, which iconifies it while no tray runs.
bool ShowThenIconify(TMainForm& form) {
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
    return QTest::qWaitFor([&form] { return form.isMinimized(); });
}

// Presses the main window's Minimize while a tray runs: the window hides behind its icon. The
// window learns of the tray from the display's events; it is waited for first.
bool HideToTray(TMainForm& form) {
    if (!QTest::qWaitFor([&form] { return form.findChild<DesktopTray*>()->Available(); }))
        return false;
    PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
    return QTest::qWaitFor([&form] { return !form.isVisible(); }) &&
           Control<QSystemTrayIcon>(form, "TrayIcon")->isVisible();
}

const TWindowPositions DescripPlaces{100, 100, 380, 250, 200, 150, 420, 300};

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

    // Every main window knows its settings file from its creation: it lies in this temporary home.
    std::unique_ptr<test::XdgHome> home_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(test::XdoTool({QStringLiteral("getmouselocation")}), "xdotool is missing");
        home_ = std::make_unique<test::XdgHome>();
    }
    void cleanupTestCase() { home_.reset(); }

    // A press on the title bar starts no move by itself, so the window manager leaves the
    // second click of a double-click to the window: it enlarges the window and brings it back.
    void descriptionTitleDoubleClickEnlargesAndRestores() {
        test::DescripOwner program(DescripPlaces);
        TDescripForm* form = OpenDescripForm(program.form, program.settings, nullptr);
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QRect before = form->geometry();
        const QRect available = form->screen()->availableGeometry();
        QVERIFY(before != available);

        QVERIFY(test::ClickAt(test::Control<QWidget>(*form, "TopPanel")->mapToGlobal(QPoint(200, 10)), 2));
        QTRY_VERIFY(form->Enlarged());
        QTRY_COMPARE(form->geometry(), available);

        QVERIFY(test::ClickAt(test::Control<QWidget>(*form, "TopPanel")->mapToGlobal(QPoint(200, 10)), 2));
        QTRY_VERIFY(!form->Enlarged());
        QTRY_COMPARE(form->geometry(), before);
        form->close();
    }

    // Past the drag distance the window follows the pointer, and the point grabbed stays under
    // the pointer: the window moves as far as the pointer does.
    void titleBarDragMovesTheWindow() {
        TMainForm form;
        form.move(300, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QPoint before = form.pos();
        const QPoint grab = Control<QFrame>(form, "TopPanel")->mapToGlobal(QPoint(100, 10));
        QVERIFY(test::DragPointer(grab, grab + QPoint(120, 90)));
        // The window manager follows the pointer's last steps as a busy machine lets it.
        const auto moved = [&] { return form.pos() - before; };
        QTRY_VERIFY2_WITH_TIMEOUT(
            moved() == QPoint(120, 90),
            qPrintable(QStringLiteral("moved by %1, %2").arg(moved().x()).arg(moved().y())), 20000);
    }

    // Without a tray Minimize iconifies; a second start of the program brings the window back
    // normal, active and in front.
    void withoutATraySecondStartBringsTheIconifiedWindowBack() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        QVERIFY(ShowThenIconify(form));
        QTRY_VERIFY(!form.isActiveWindow());

        form.OpenRequested(); // what the single-instance message runs
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));

        // The same again with the tray icon's click, which does what a second start does.
        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY(form.isMinimized());
        Q_EMIT Control<QSystemTrayIcon>(form, "TrayIcon")->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));
    }

    // Iconified without a tray and brought back, then hidden to a tray that appeared meanwhile:
    // the icon's click brings the window back normal, not as an icon.
    void iconifiedThenHiddenToATrayComesBackNormal() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        QVERIFY(ShowThenIconify(form));
        form.OpenRequested();
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));

        test::TrayHost tray;
        QVERIFY(tray.Running());
        QVERIFY(HideToTray(form));
        auto* icon = Control<QSystemTrayIcon>(form, "TrayIcon");
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));
        QVERIFY(!icon->isVisible());
    }
    // The X11 tray is watched for the whole run: when it goes while the window hides in it, the
    // window comes back; a tray that starts later takes the icon again.
    void aTrayThatGoesBringsTheWindowBackAndTheNextOneIsUsed() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto tray = std::make_unique<test::TrayHost>();
        QVERIFY(tray->Running());
        QVERIFY(HideToTray(form));
        tray.reset();
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));
        QVERIFY(!Control<QSystemTrayIcon>(form, "TrayIcon")->isVisible());

        test::TrayHost next;
        QVERIFY(next.Running());
        QVERIFY(HideToTray(form));
        auto* icon = Control<QSystemTrayIcon>(form, "TrayIcon");
        // The new tray has taken the icon in: it has its place there.
        QTRY_VERIFY(!icon->geometry().topLeft().isNull());
        QVERIFY(test::ClickAt(icon->geometry().center()));
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));
    }

    void iconifiedRestoredByTheWindowManagerThenHiddenToATrayComesBackNormal_data() {
        QTest::addColumn<QString>("restore");
        QTest::newRow("activation request") << QStringLiteral("windowactivate");
        QTest::newRow("map request") << QStringLiteral("windowmap");
    }

    // Iconified without a tray and brought back by the window manager (as a task bar does, with
    // an activation or a map request), then hidden to a tray that appeared meanwhile: a click on
    // the icon brings the window back normal, active and in front, not as an icon.
    void iconifiedRestoredByTheWindowManagerThenHiddenToATrayComesBackNormal() {
        QFETCH(QString, restore);
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        QVERIFY(ShowThenIconify(form));
        QTRY_VERIFY(!form.isActiveWindow());

        QVERIFY(test::XdoTool({restore, QString::number(form.winId())}));
        QTRY_VERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));

        test::TrayHost tray;
        QVERIFY(tray.Running());
        QVERIFY(HideToTray(form));
        auto* icon = Control<QSystemTrayIcon>(form, "TrayIcon");
        // The icon has its place once the tray and the window manager have placed it.
        QTRY_VERIFY_WITH_TIMEOUT(test::TrayHost::Holds(*icon), 20000);
        QVERIFY(test::ClickAt(icon->geometry().center()));
        QTRY_VERIFY2_WITH_TIMEOUT(NormalActiveInFront(form), qPrintable(Describe(form)), 20000);
        // Still so once the window manager has handled everything the show asked of it.
        QTest::qWait(300);
        QVERIFY2(NormalActiveInFront(form), qPrintable(Describe(form)));
        QVERIFY(!icon->isVisible());
    }
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
