// The main window with the keyboard alone: which controls Tab reaches, the keys of the title
// bar's buttons, and where the focus goes back after the configuration window.

#include "config/config_form.h"
#include "controls/region_bt.h"
#include "shell/main_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/xdg_home.h"

#include <QApplication>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace quillfox;
using test::Control;

namespace {

// The controls Tab visits from the headline list, in order, until it comes round again.
QList<QWidget*> TabRound(TMainForm& form) {
    auto* list = Control<QTreeWidget>(form, "FeedList");
    list->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == list || now == nullptr || visited.contains(now))
            break;
        visited << now;
    }
    return visited;
}

} // namespace

class MainFormKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::XdgHome> home_;
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;
    std::unique_ptr<TMainForm> form_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<test::XdgHome>();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
        form_ = std::make_unique<TMainForm>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() {
        form_.reset();
        boxes_.reset();
        home_.reset();
    }

    // The closed search row's field and button are out of sight, and out of Tab's way.
    void tabReachesOnlyVisibleControlsAndTheTitleBarButtons() {
        TMainForm& form = *form_;
        auto* refresh = Control<QToolButton>(form, "RefreshBt");
        auto* search = Control<QLineEdit>(form, "SearchEdit");
        auto* down = Control<QToolButton>(form, "DownBt");
        refresh->setEnabled(true); // as after the first request
        QList<QWidget*> round = TabRound(form);
        for (QWidget* control : round)
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
        QVERIFY(!round.contains(refresh));
        QVERIFY(!round.contains(search));
        QVERIFY(round.contains(Control<TRegionBt>(form, "MinimizeBt")));
        QVERIFY(round.contains(Control<TRegionBt>(form, "CloseBt")));
        QVERIFY(round.contains(Control<QToolButton>(form, "ConfigBt")));

        // Space on the hidden Search button's place reloads nothing: the button is not there.
        QVERIFY(!refresh->isVisible());

        QTest::mouseClick(down, Qt::LeftButton);
        round = TabRound(form);
        QVERIFY(round.contains(search));
        QVERIFY(round.contains(refresh));
        QVERIFY(refresh->isVisible());
        QTest::mouseClick(down, Qt::LeftButton);
        QVERIFY(!refresh->isVisible());
    }

    // The region buttons take Space like any button; a click of the mouse leaves the focus alone.
    void regionButtonsTakeTheFocusByTabAndClickWithSpace() {
        TRegionBt* close = Control<TRegionBt>(*form_, "CloseBt");
        QCOMPARE(close->focusPolicy(), Qt::TabFocus);
        QSignalSpy clicked(close, &TRegionBt::OnClick);
        close->setFocus(Qt::TabFocusReason);
        QVERIFY(close->hasFocus());
        // The focus mark shows.
        const QImage unfocused = [&] {
            Control<QTreeWidget>(*form_, "FeedList")->setFocus();
            return close->grab().toImage();
        }();
        close->setFocus(Qt::TabFocusReason);
        QVERIFY(close->grab().toImage() != unfocused);
        QTest::keyClick(close, Qt::Key_Space);
        QTRY_COMPARE(clicked.size(), 1);
        QTRY_VERIFY(!form_->isVisible()); // Exit closed the window
    }

    void ctrlQExitsAndCtrlMMinimizes() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a system tray is running on this display");
        TMainForm& form = *form_;
        QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(form.isMinimized());
        form.OpenRequested();
        QTRY_VERIFY(!form.isMinimized());
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(
            Control<TRegionBt>(form, "CloseBt")->accessibleDescription().contains(QStringLiteral("Ctrl+Q")));
        QVERIFY(Control<TRegionBt>(form, "MinimizeBt")
                    ->accessibleDescription()
                    .contains(QStringLiteral("Ctrl+M")));
    }

    void focusGoesBackToTheGearWhenTheConfigurationCloses() {
        TMainForm& form = *form_;
        auto* gear = Control<QToolButton>(form, "ConfigBt");
        gear->setFocus(Qt::TabFocusReason);
        QTest::keyClick(gear, Qt::Key_Space);
        QPointer<TConfigForm> config = form.findChild<TConfigForm*>();
        QVERIFY(config);
        QVERIFY(QTest::qWaitForWindowExposed(config));
        // The window opened by the key has the keyboard (isActiveWindow would also be true while
        // its owner is active).
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(config.data()));
        QTest::keyClick(config.data(), Qt::Key_Escape);
        QTRY_VERIFY(config.isNull() || !config->isVisible());
        QVERIFY(gear->isEnabled());
        QTRY_VERIFY(form.isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(gear));
    }
};

QTEST_MAIN(MainFormKeyboardTest)
#include "main_form_keyboard_test.moc"
