#include "shell/main_form.h"
#include "shell/work_messages.h"

#include "support/control.h"
#include "support/tray_host.h"
#include "support/xdg_home.h"

#include <QApplication>
#include <QFrame>
#include <QSystemTrayIcon>
#include <QVariantAnimation>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace quillfox;
using test::Control;

namespace {

// Records every place the tray animation's outline is moved to, from the moment it is made.
class FlightRecorder : public QObject {
public:
    FlightRecorder() { qApp->installEventFilter(this); }

    QList<QRect> places;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the places the animation sets: under load the window system can echo an older
        // size after a newer one, which says nothing about the flight.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !event->spontaneous() &&
            watched->objectName() == QLatin1String("TrayAnimationOutline")) {
            const QRect place = static_cast<QWidget*>(watched)->geometry();
            if (places.isEmpty() || places.last() != place)
                places.append(place);
        }
        return false;
    }
};

QWidget* FindOutline() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("TrayAnimationOutline"))
            return widget;
    }
    return nullptr;
}

double Distance(const QRect& a, const QRect& b) {
    const QPointF d = QRectF(a).center() - QRectF(b).center();
    return std::hypot(d.x(), d.y());
}

// The outline started at `from` and flew to `to` through places in between, never turning
// back. The window system may report an earlier place while the outline is being shown, so
// the way is taken from the last time the outline stood at `from`; an outline that already
// stood there when the flight began reports no move to it.
void VerifyFlight(const QList<QRect>& places, const QRect& from, const QRect& to) {
    QVERIFY(!places.isEmpty());
    qsizetype start = places.lastIndexOf(from);
    if (start < 0) {
        start = 0;
        QVERIFY(Distance(places.first(), from) < Distance(places.first(), to));
    }
    QVERIFY2(places.size() - start >= 4,
             qPrintable(QStringLiteral("only %1 places").arg(places.size() - start)));
    QCOMPARE(places.last(), to);
    for (qsizetype i = start + 1; i < places.size(); ++i)
        QVERIFY2(Distance(places[i], to) <= Distance(places[i - 1], to) + 1, qPrintable(QString::number(i)));
}

} // namespace

class MainFormTrayTest : public QObject {
    Q_OBJECT

    // One tray host for all tests that need one, started by the first of them (a tray that goes
    // and comes is window_manager_test's matter).
    std::unique_ptr<test::TrayHost> tray_;
    // Every window knows its settings file from its creation: it lies in this temporary home.
    std::unique_ptr<test::XdgHome> home_;

    bool StartTray() {
        if (!tray_)
            tray_ = std::make_unique<test::TrayHost>();
        return tray_->Running() && QSystemTrayIcon::isSystemTrayAvailable();
    }

private Q_SLOTS:
    void initTestCase() { home_ = std::make_unique<test::XdgHome>(); }
    void cleanupTestCase() {
        tray_.reset();
        home_.reset();
    }

    // Without a tray the window could never come back from hiding, so it is iconified.
    void withoutATrayMinimizeIconifies() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY(form.isMinimized());
        QVERIFY(!Control<QSystemTrayIcon>(form, "TrayIcon")->isVisible());
    }

    void withATrayMinimizeHidesToTheIconAndAClickBringsItBack() {
        QVERIFY(StartTray());
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* icon = Control<QSystemTrayIcon>(form, "TrayIcon");

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(icon->isVisible());

        // A click on the icon while the window is hidden restores it and hides the icon.
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!icon->isVisible());

        // While the window is visible a click only brings it to the front.
        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        QTest::qWait(400);
        QVERIFY(form.isVisible());
        QVERIFY(!icon->isVisible());
    }

    // The outline flies from the title bar to the icon when the window hides, and back. Each
    // flight is held at its start and led through its course here: the frames a busy machine
    // happens to give it say nothing about its way.
    void theOutlineFliesBetweenTheTitleBarAndTheIcon() {
        QVERIFY(StartTray());
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* trayIcon = Control<QSystemTrayIcon>(form, "TrayIcon");
        const auto* titleBar = Control<QFrame>(form, "TopPanel");
        const QRect title(titleBar->mapToGlobal(QPoint(0, 0)), titleBar->size());
        auto* flight = Control<QVariantAnimation>(form, "TrayFlight");
        connect(flight, &QAbstractAnimation::stateChanged, flight, [flight](QAbstractAnimation::State state) {
            if (state == QAbstractAnimation::Running)
                flight->pause();
        });
        const auto fly = [flight](FlightRecorder& recorder) {
            recorder.places.clear();
            for (int time = 0; time <= flight->duration(); time += flight->duration() / 10)
                flight->setCurrentTime(time);
            flight->setCurrentTime(flight->duration());
        };

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_COMPARE(flight->state(), QAbstractAnimation::Paused);
        QWidget* outline = FindOutline();
        QVERIFY(outline != nullptr);
        // The icon takes its place in the tray while the flight waits; the flight heads for
        // wherever the icon is at each of its steps.
        QTRY_VERIFY_WITH_TIMEOUT(test::TrayHost::Holds(*trayIcon), 20000);
        const QRect icon = trayIcon->geometry();
        FlightRecorder out;
        fly(out);
        QCOMPARE(flight->state(), QAbstractAnimation::Stopped);
        QVERIFY(!outline->isVisible());
        VerifyFlight(out.places, title, icon);

        FlightRecorder back;
        Q_EMIT trayIcon->activated(QSystemTrayIcon::Trigger);
        QTRY_COMPARE(flight->state(), QAbstractAnimation::Paused);
        fly(back);
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!outline->isVisible());
        VerifyFlight(back.places, icon, title);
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
