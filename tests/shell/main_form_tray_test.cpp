#include "shell/main_form.h"
#include "shell/work_messages.h"

#include "support/tray_host.h"

#include <QSystemTrayIcon>
#include <QtTest>

using namespace quillfox;

class MainFormTrayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a tray the window could never come back from hiding, so it is iconified.
    void withoutATrayMinimizeIconifies() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY(form.isMinimized());
        QVERIFY(!form.TrayIcon->isVisible());
    }

    void withATrayMinimizeHidesToTheIconAndAClickBringsItBack() {
        test::TrayHost tray;
        QVERIFY(tray.Running());
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(form.TrayIcon->isVisible());

        // A click on the icon while the window is hidden restores it and hides the icon.
        Q_EMIT form.TrayIcon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!form.TrayIcon->isVisible());

        // While the window is visible a click only brings it to the front.
        Q_EMIT form.TrayIcon->activated(QSystemTrayIcon::Trigger);
        QTest::qWait(400);
        QVERIFY(form.isVisible());
        QVERIFY(!form.TrayIcon->isVisible());
    }

    void otherTraySwitchValuesDoNothing() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PostWorkMessage(&form, WorkMessage::TraySwitch, 7);
        QTest::qWait(50);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
    }
};

QTEST_MAIN(MainFormTrayTest)
#include "main_form_tray_test.moc"
