// The main and description windows in a real desktop session, as the window system itself
// reports them: run twice, under X11 with a window manager (run-on-own-display.sh --window-manager,
// openbox) and natively under a Wayland compositor (run-under-compositor.sh, KWin), each with a
// private session bus on which a small StatusNotifierWatcher plays the tray where one is wanted.

#include "common/install_facts.h"
#include "common/x11_support.h"
#include "config/shortcuts.h"
#include "shell/desktop_tray.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"
#include "shell/work_messages.h"
#include "viewer/descrip_form.h"

#include "support/control.h"
#include "support/descrip_owner.h"
#include "support/main_form_harness.h"
#include "support/status_notifier_tray.h"
#include "support/window_system_report.h"
#include "support/xdg_home.h"

#include <QDateTime>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace quillfox;
using test::Control;
using test::ReportedState;
using test::ShownAndActive;

namespace {

// How long the window system may take to show, minimise or activate a window.
constexpr int kWindowSystemTimeout = 10000;

DesktopTray* TrayOf(TMainForm& form) { return form.findChild<DesktopTray*>("DesktopTray"); }

QString Describe(TMainForm& form) { return ReportedState(form).Describe(); }

// Shows the window and waits until the window system shows it.
bool ShowAndWait(QWidget& form) {
    form.show();
    return QTest::qWaitFor([&form] { return ReportedState(form).present && !ReportedState(form).minimized; },
                           kWindowSystemTimeout);
}

// The settings of a run after the first: no About page, no proxy lookup, the given places.
void WriteSettings(const std::string& positions = {}) {
    test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n" + positions);
}

// Starts the real program a second time, with `environment` added, and waits for its end.
bool StartSecondInstance(const QStringList& environment) {
    QProcess second;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    second.setProcessEnvironment(variables);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QUILLFOX_READER, {});
    return second.waitForStarted(5000) &&
           QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 15000) &&
           second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// Listens on a connection of its own to the startup notification messages that X11 clients send
// to the root window, and puts each message together from its 20-byte pieces.
class StartupMessages {
public:
    StartupMessages() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0)
            return;
        begin_ = X11Atom(connection_, "_NET_STARTUP_INFO_BEGIN");
        more_ = X11Atom(connection_, "_NET_STARTUP_INFO");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, X11RootWindow(connection_), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~StartupMessages() { xcb_disconnect(connection_); }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    // The messages complete so far.
    QList<QByteArray> Received() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == begin_ || message->type == more_) {
                    QByteArray& pending = pending_[message->window];
                    if (message->type == begin_)
                        pending.clear();
                    pending.append(reinterpret_cast<const char*>(message->data.data8), 20);
                    if (const qsizetype end = pending.indexOf('\0'); end >= 0) {
                        received_.append(pending.left(end));
                        pending_.remove(message->window);
                    }
                }
            }
            std::free(event);
        }
        return received_;
    }

private:
    xcb_connection_t* connection_;
    xcb_atom_t begin_ = XCB_ATOM_NONE;
    xcb_atom_t more_ = XCB_ATOM_NONE;
    QMap<xcb_window_t, QByteArray> pending_;
    QList<QByteArray> received_;
};

// A text property of a window, as the X server holds it.
QByteArray WindowText(QWidget& window, const char* property) {
    xcb_connection_t* connection = X11Connection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                                                X11Atom(connection, property), XCB_ATOM_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

} // namespace

class DesktopSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::XdgHome> home_;

private Q_SLOTS:
    void initTestCase() {
        home_ = std::make_unique<test::XdgHome>();
        test::RequestsToClosedPort();
    }
    void cleanupTestCase() { home_.reset(); }
    void init() { WriteSettings(); }

    void minimizeThenASecondStartBringsTheWindowBack_data() {
        QTest::addColumn<QStringList>("launch");
        QTest::newRow("started from a terminal") << QStringList();
        // A launcher's token or startup id that the window system does not know (a stale one):
        // the window still comes back.
        QTest::newRow("with a stale launch")
            << QStringList{"XDG_ACTIVATION_TOKEN=stale-token", "DESKTOP_STARTUP_ID=stale-launch_TIME1"};
    }

    // Without a tray, Minimize gives the window to the window system, which minimises it; a
    // second start of the real program brings it back, shown and active.
    void minimizeThenASecondStartBringsTheWindowBack() {
        QFETCH(QStringList, launch);
        SingleInstance instance;
        QCOMPARE(instance.Start(), SingleInstance::Role::First);
        TMainForm form;
        connect(&instance, &SingleInstance::openRequested, &form, &TMainForm::OpenRequested);
        QVERIFY(!TrayOf(form)->Available());
        QVERIFY(ShowAndWait(form));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY2_WITH_TIMEOUT(ReportedState(form).minimized, qPrintable(Describe(form)),
                                  kWindowSystemTimeout);

        QVERIFY(StartSecondInstance(launch));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);
    }

    // Under X11 the launch of a second start ends at the first one: its window carries the
    // startup id, and the launch's feedback is ended with the startup notification's message.
    void aSecondStartsLaunchEndsAtTheRunningProgramUnderX11() {
        if (test::UnderCompositor())
            QSKIP("X11 startup notification");
        SingleInstance instance;
        QCOMPARE(instance.Start(), SingleInstance::Role::First);
        TMainForm form;
        connect(&instance, &SingleInstance::openRequested, &form, &TMainForm::OpenRequested);
        QVERIFY(ShowAndWait(form));
        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_VERIFY2_WITH_TIMEOUT(ReportedState(form).minimized, qPrintable(Describe(form)),
                                  kWindowSystemTimeout);

        StartupMessages messages;
        const QByteArray id =
            "launcher/quillfox/42-0-host_TIME" + QByteArray::number(QDateTime::currentSecsSinceEpoch());
        QVERIFY(StartSecondInstance({"DESKTOP_STARTUP_ID=" + QString::fromLatin1(id)}));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);
        QCOMPARE(WindowText(form, "_NET_STARTUP_ID"), id);
        QTRY_VERIFY(messages.Received().contains("remove: ID=" + id));
    }

    // "Launch at login" and no tray at the end of the wait: the window shows, since nothing
    // could bring a hidden window back.
    void aLoginStartWithoutATrayShowsTheWindow() {
        QVERIFY(SetAutostart(true, QUILLFOX_READER).Ok);
        TMainForm form;
        form.Start();
        auto* timer = Control<QTimer>(form, "StartTimer");
        QTRY_VERIFY(timer->isActive());
        QVERIFY(!ReportedState(form).present);
        timer->start(1); // what the login wait would bring, without the wait
        QTRY_VERIFY2_WITH_TIMEOUT(ReportedState(form).present && !ReportedState(form).minimized,
                                  qPrintable(Describe(form)), kWindowSystemTimeout);
        QVERIFY(SetAutostart(false, QUILLFOX_READER).Ok);
    }

    // "Launch at login" with a tray that comes during the wait: the window waits behind the
    // icon, and a click on it shows the window.
    void aLoginStartWaitsInATrayThatComesDuringTheWait() {
        QVERIFY(SetAutostart(true, QUILLFOX_READER).Ok);
        TMainForm form;
        form.Start();
        auto* timer = Control<QTimer>(form, "StartTimer");
        QTRY_VERIFY(timer->isActive());
        test::StatusNotifierTray tray;
        QVERIFY(tray.Running());
        QTRY_COMPARE(tray.Items().size(), 1);
        timer->start(1);
        QTRY_VERIFY(!timer->isActive());
        QTest::qWait(300);
        QVERIFY2(!ReportedState(form).present, qPrintable(Describe(form)));
        QVERIFY(tray.Activate(tray.Items().value(0)));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);
        QTRY_VERIFY(tray.Items().isEmpty());
        QVERIFY(SetAutostart(false, QUILLFOX_READER).Ok);
    }

    // A tray that appears after the start is used from then on; when it goes while the window
    // hides in it, the window comes back.
    void aTrayThatAppearsLateIsUsedAndItsGoingBringsTheWindowBack() {
        TMainForm form;
        QVERIFY(ShowAndWait(form));
        test::StatusNotifierTray tray;
        QVERIFY(tray.Running());
        QTRY_VERIFY(TrayOf(form)->Available());

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_COMPARE(tray.Items().size(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(!ReportedState(form).present, qPrintable(Describe(form)),
                                  kWindowSystemTimeout);
        QVERIFY(tray.Activate(tray.Items().value(0)));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);
        QTRY_VERIFY(tray.Items().isEmpty());

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_COMPARE(tray.Items().size(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(!ReportedState(form).present, qPrintable(Describe(form)),
                                  kWindowSystemTimeout);
        tray.Stop();
        QTRY_VERIFY(!TrayOf(form)->Available());
        QTRY_VERIFY2_WITH_TIMEOUT(ReportedState(form).present && !ReportedState(form).minimized,
                                  qPrintable(Describe(form)), kWindowSystemTimeout);
    }

    // The tray's item carries the program's name and installed icon, and its menu shows the
    // window or ends the program.
    void theTrayItemHasTheProgramsNameIconAndMenu() {
        test::StatusNotifierTray tray;
        QVERIFY(tray.Running());
        TMainForm form;
        QVERIFY(ShowAndWait(form));
        QTRY_VERIFY(TrayOf(form)->Available());
        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_COMPARE(tray.Items().size(), 1);
        const QString item = tray.Items().value(0);
        QCOMPARE(tray.ItemProperty(item, "Title").toString(), QStringLiteral("Quillfox Reader"));
        QCOMPARE(tray.ItemProperty(item, "IconName").toString(), QString::fromLatin1(kDesktopId));
        QCOMPARE(tray.ItemProperty(item, "Status").toString(), QStringLiteral("Active"));
        QCOMPARE(tray.MenuEntries(item).values(), (QStringList{"Show Quillfox Reader", "Exit"}));

        QVERIFY(tray.ChooseMenuEntry(item, "Show Quillfox Reader"));
        QTRY_VERIFY2_WITH_TIMEOUT(ShownAndActive(form), qPrintable(Describe(form)), kWindowSystemTimeout);
        QTRY_VERIFY(tray.Items().isEmpty());

        PostWorkMessage(&form, WorkMessage::TraySwitch, 0);
        QTRY_COMPARE(tray.Items().size(), 1);
        std::filesystem::remove(test::MainFormSettingsFile());
        QVERIFY(tray.ChooseMenuEntry(tray.Items().value(0), "Exit"));
        // The program ends through its close path, which writes the settings.
        QTRY_VERIFY(std::filesystem::exists(test::MainFormSettingsFile()));
        QVERIFY(!form.isVisible());
    }

    // A double-click on the description window's title asks the window system to maximise the
    // window, and another one to bring it back.
    void theDescriptionWindowMaximisesAndComesBack() {
        test::DescripOwner program({100, 100, 380, 250, 200, 150, 420, 300});
        TDescripForm* form = OpenDescripForm(program.form, program.settings, nullptr);
        QVERIFY(ShowAndWait(*form));
        const QSize before = form->size();
        const QRect available = form->screen()->availableGeometry();

        QTest::mouseDClick(test::Control<QWidget>(*form, "TopPanel"), Qt::LeftButton, {}, QPoint(200, 10));
        QTRY_VERIFY(form->Enlarged());
        QTRY_COMPARE_WITH_TIMEOUT(form->size(), available.size(), kWindowSystemTimeout);
        QVERIFY(form->isMaximized());
        if (test::UnderCompositor())
            QTRY_COMPARE_WITH_TIMEOUT(ReportedState(*form).frame, available, kWindowSystemTimeout);

        QTest::mouseDClick(test::Control<QWidget>(*form, "TopPanel"), Qt::LeftButton, {}, QPoint(200, 10));
        QTRY_VERIFY(!form->Enlarged());
        QTRY_COMPARE_WITH_TIMEOUT(form->size(), before, kWindowSystemTimeout);
        QVERIFY(!form->isMaximized());
        form->close();
    }

    // Where the program cannot place its windows (Wayland), the stored places are kept as they
    // are and only the sizes are restored; under X11 the windows open at their places.
    void storedPlacesAreKeptAndSizesRestored() {
        WriteSettings("[Positions]\nMainX=333\nMainY=222\nMainW=500\nMainH=300\n"
                      "DescrX=444\nDescrY=111\nDescrW=420\nDescrH=310\n");
        {
            auto form = test::StartedMainForm();
            QTRY_COMPARE(form->size(), QSize(500, 300));
            if (!test::UnderCompositor())
                QTRY_COMPARE(form->pos(), QPoint(333, 222));
            PostWorkMessage(form.get(), WorkMessage::ShowAbout);
            QPointer<TDescripForm> about;
            QTRY_VERIFY((about = form->findChild<TDescripForm*>()) != nullptr);
            QTRY_COMPARE(about->size(), QSize(420, 310));
            QVERIFY(QTest::qWaitForWindowExposed(about));
            about->resize(430, 320);
            QTRY_COMPARE(about->size(), QSize(430, 320));
            about->close();
            QTRY_VERIFY(about.isNull() || !about->isVisible());
            form->close();
        }
        const TWindowPositions stored = test::ReadMainFormSettings().WindowPositions;
        QCOMPARE(QRect(stored.MainX, stored.MainY, stored.MainW, stored.MainH), QRect(333, 222, 500, 300));
        QCOMPARE(QRect(stored.DescrX, stored.DescrY, stored.DescrW, stored.DescrH),
                 QRect(444, 111, 430, 320));
    }
};

QTEST_MAIN(DesktopSessionTest)
#include "desktop_session_test.moc"
