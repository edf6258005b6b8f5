/*
 * Opens real main windows and checks where their parts stand, how they are drawn and what a start
 * does to them. Tests about plain layout build a TMainForm and show it without calling Start().
 * Those about stored positions and the start at login first write settings into the temporary
 * home, since the window must find them there, and then call Start(). Controls are fetched by name
 * and compared with fixed pixel values, and whatever changes only through the event loop is polled
 * with the QTRY macros.
 */
#include "config/shortcuts.h"
#include "shell/headline_item.h"
#include "shell/main_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/main_form_harness.h"
#include "support/test_paths.h"
#include "support/xdg_home.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace quillfox;
using test::Control;

class MainFormLayoutTest : public QObject {
    Q_OBJECT

    // Every window knows its settings file from its creation: it lies in this temporary home.
    std::unique_ptr<test::XdgHome> home_;
    // Replaced for each test together with the home, and released before it.
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;

    // A start at login: the autostart entry exists, so the window waits hidden behind the wait
    // text until its long startup timer fires.
    static std::unique_ptr<TMainForm> LoginStart() {
        // Comes before the window exists, so that a request it makes on starting meets a refused
        // connection instead of a real server.
        test::RequestsToClosedPort();
        // QVERIFY returns without a value, so it can't be used in a function that returns a
        // window. A failed autostart entry is reported as a null pointer, which the caller must
        // check before using the form.
        if (!SetAutostart(true, QCoreApplication::applicationFilePath().toStdString()).Ok)
            return nullptr;
        test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = std::make_unique<TMainForm>();
        form->Start();
        return form;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. A new home keeps the settings written by one
    // test out of the next.
    void init() {
        home_ = std::make_unique<test::XdgHome>();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
    }
    // Undoes init() in reverse order, so the home is the last to go.
    void cleanup() {
        boxes_.reset();
        home_.reset();
    }

    // Each headline is laid out in the direction of its own text: an Arabic one from the right
    // edge, an English one from the left as before. A caption cut off at the list's edge shows
    // whole in its tooltip; one that fits shows none.
    void headlinesReadInTheirOwnDirectionAndCutOnesShowWhole() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = Control<QTreeWidget>(form, "FeedList");
        const QString arabic = QString::fromUtf8("\u062e\u0628\u0631 \u0639\u0627\u062c\u0644!");
        const QString english = QStringLiteral("Rain returns!");
        // The markup is part of the caption on purpose: a tooltip that took it as rich text would
        // swallow the tags. Sixty letters without a break make the caption wider than the list.
        const QString cut =
            QStringLiteral("A headline far too long for the list <b>%1</b>").arg(QString(60, 'x'));
        for (const QString& caption : {arabic, english, cut})
            list->addTopLevelItem(new HeadlineItem(caption, std::nullopt, QIcon()));
        // An item has no valid rectangle until the view has laid it out. Row 2 is the last one
        // added, so the picture is taken only once it has its place.
        QTRY_VERIFY(list->visualItemRect(list->topLevelItem(2)).isValid());

        const QImage shot = list->viewport()->grab().toImage();
        const QRgb base = list->palette().color(QPalette::Base).rgb();
        // Gives the leftmost and rightmost x in a row whose pixel differs from the list's
        // background, searching the whole viewport and not just the title column. A row with
        // nothing drawn gives (image width, -1), which fails both direction checks below.
        const auto ink = [&](int row) {
            const QRect place = list->visualItemRect(list->topLevelItem(row));
            int left = shot.width();
            int right = -1;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    if (shot.pixel(x, y) != base) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            return std::pair(left, right);
        };
        const int width = list->viewport()->width();
        const int columnEnd = list->columnWidth(0);
        const auto [arabicLeft, arabicRight] = ink(0);
        // Right-aligned text has to start in the right half of the column and end within 12 pixels
        // of its edge. In a column 340 wide, that means starting after 170 and ending after 328.
        // The English row is held to the mirrored limits.
        QVERIFY2(arabicLeft > columnEnd / 2 && arabicRight > columnEnd - 12,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(arabicLeft).arg(arabicRight).arg(width)));
        const auto [englishLeft, englishRight] = ink(1);
        QVERIFY2(englishLeft < 12 && englishRight < columnEnd / 2,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(englishLeft).arg(englishRight).arg(width)));

        // Sends the tooltip request straight to the viewport, so the test depends neither on the
        // real pointer nor on the hover delay.
        const auto tipAt = [&](int row) {
            const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &help);
        };
        tipAt(2);
        QTRY_VERIFY(QToolTip::isVisible());
        // The expected text is the escaped caption, with <b> as &lt;b&gt;, so this proves both
        // that nothing is cut off and that the tags show as typed.
        QVERIFY2(QToolTip::text().contains(cut.toHtmlEscaped()), qPrintable(QToolTip::text()));
        // The tip for row 2 is still open here, so asking on a row that fits must also take the
        // old one away. That may need a moment, hence the polling.
        tipAt(1);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void designSizeAndPlaces() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = Control<QTreeWidget>(form, "FeedList");
        auto* waitPanel = Control<QFrame>(form, "WaitPanel");
        QCOMPARE(form.size(), QSize(380, 250));
        QCOMPARE(form.minimumSize(), QSize(380, 250));
        QCOMPARE(Control<QFrame>(form, "TopPanel")->geometry(), QRect(0, 0, 380, 20));
        QCOMPARE(Control<QFrame>(form, "BottomPanel")->height(), 26);
        QCOMPARE(Control<QComboBox>(form, "TopicCombo")->geometry(), QRect(31, 2, 175, 22));
        // Centred across the window: 100 pixels on the left, 180 of panel and 100 on the right
        // make 380.
        QCOMPARE(waitPanel->geometry(), QRect(100, 80, 180, 50));
        QCOMPARE(list->columnWidth(0), list->width() - 26);
        QVERIFY(!Control<QToolButton>(form, "ShowItemBt")->isEnabled());
        QVERIFY(!Control<QLineEdit>(form, "SearchEdit")->isEnabled());
        QVERIFY(!Control<QToolButton>(form, "RefreshBt")->isEnabled());
        QVERIFY(waitPanel->isHidden());
    }

    // Stored bounds far beyond the screen (the largest 32-bit values) open a window within the
    // screen's available area, and are not written back.
    void storedBoundsBeyondTheScreenAreFitted() {
        test::RequestsToClosedPort();
        // With these values MainX + MainW would be 4294967294, more than a 32-bit int holds, so a
        // right edge worked out as a plain int sum would overflow. DescrY takes the other extreme,
        // the smallest value.
        test::WriteMainFormSettings(
            "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Positions]\n"
            "MainX=2147483647\nMainY=2147483647\nMainW=2147483647\nMainH=2147483647\n"
            "DescrX=2147483647\nDescrY=-2147483648\nDescrW=2147483647\nDescrH=2147483647\n");
        auto form = std::make_unique<TMainForm>();
        form->Start();
        QTRY_VERIFY(form->isVisible());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.contains(form->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(form->x())
                                                                      .arg(form->y())
                                                                      .arg(form->width())
                                                                      .arg(form->height())));
        form->close();
        // Read after close(), so that positions written on closing are included. The form object
        // is still alive and can be asked for its geometry.
        const TWindowPositions saved = test::ReadMainFormSettings().WindowPositions;
        QCOMPARE(QRect(saved.MainX, saved.MainY, saved.MainW, saved.MainH), form->geometry());
        // No description window is opened in this test, yet its stored bounds must come out fitted
        // too.
        QVERIFY(available.contains(QRect(saved.DescrX, saved.DescrY, saved.DescrW, saved.DescrH)));
    }

    // Widening by 100 pixels widens the title column by 100 and keeps the wait panel centred.
    void resizingKeepsColumnAndWaitPanelInStep() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = Control<QTreeWidget>(form, "FeedList");
        auto* waitPanel = Control<QFrame>(form, "WaitPanel");
        auto* bottom = Control<QFrame>(form, "BottomPanel");
        const int column = list->columnWidth(0);
        const QPoint panel = waitPanel->pos();
        form.resize(480, 350);
        QCOMPARE(list->columnWidth(0), column + 100);
        // The panel moves by half of the growth: 100 more pixels each way shift it by 50 and 50.
        QCOMPARE(waitPanel->pos(), panel + QPoint(50, 50));
        // QRect's bottom right is the last pixel inside it. In a panel 480 wide the grip ends at x
        // 477, leaving two columns free, and it reaches the lowest pixel row.
        QCOMPARE(Control<QLabel>(form, "ResizeImage")->geometry().bottomRight(),
                 QPoint(bottom->width() - 3, bottom->height() - 1));
    }

    void gripFollowsThePointerDownToTheMinimumSize() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* grip = Control<QLabel>(form, "ResizeImage");
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
        // Only the global position moves, while the local one stays where the press was. The size
        // must therefore come from the pointer's place on the screen: at (700, 500) in the window
        // it becomes exactly 700 by 500, without the press offset of 5 added.
        QMouseEvent farMove(QEvent::MouseMove, QPointF(5, 5), form.mapToGlobal(QPointF(700, 500)),
                            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(grip, &farMove);
        QCOMPARE(form.size(), QSize(700, 500));
        // A pointer at (10, 10) asks for far less than the minimum, so the size stops at 380 by
        // 250.
        QMouseEvent nearMove(QEvent::MouseMove, QPointF(5, 5), form.mapToGlobal(QPointF(10, 10)),
                             Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(grip, &nearMove);
        QCOMPARE(form.size(), QSize(380, 250));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void searchRowOpensAndClosesAndEscapeEmptiesTheField() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* down = Control<QToolButton>(form, "DownBt");
        auto* bottom = Control<QFrame>(form, "BottomPanel");
        auto* search = Control<QLineEdit>(form, "SearchEdit");
        const QList<QWidget*> row = {Control<QLabel>(form, "SearchLabel"), search,
                                     Control<QToolButton>(form, "RefreshBt")};
        for (QWidget* control : row)
            QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
        QTest::mouseClick(down, Qt::LeftButton);
        for (QWidget* control : row)
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
        // The open row adds 24 pixels to the panel's usual 26.
        QCOMPARE(bottom->height(), 50);
        QVERIFY(search->isEnabled());
        QVERIFY(down->isChecked());
        QTest::keyClicks(search, "cafe au lait");
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        // Escape has just emptied the field, so it is filled again; otherwise the check after
        // closing would pass without the row clearing anything.
        QTest::keyClicks(search, "kept until the row closes");
        QTest::mouseClick(down, Qt::LeftButton);
        for (QWidget* control : row)
            QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
        QCOMPARE(bottom->height(), 26);
        QCOMPARE(search->text(), QString());
        QVERIFY(!search->isEnabled());
        QVERIFY(!down->isChecked());
    }

    // A picture of the window for people to look at; the test only checks that it was saved.
    void savesAScreenshot() {
        const std::unique_ptr<TMainForm> form = LoginStart();
        QVERIFY(form != nullptr);
        QTRY_VERIFY(!Control<QFrame>(*form, "WaitPanel")->isHidden());
        const QString folder = QString::fromStdString((test::BinaryDir() / "screenshots").string());
        // QPixmap::save() doesn't create folders. An existing one is no error for mkpath().
        QDir().mkpath(folder);
        QVERIFY(form->grab().save(folder + "/main-window-layout.png"));
    }

    // The wait panel stands over the list with its text while a start at login waits, and goes
    // with its text when the startup timer fires.
    void waitTextShowsAndHidesThePanel() {
        const std::unique_ptr<TMainForm> form = LoginStart();
        QVERIFY(form != nullptr);
        auto* panel = Control<QFrame>(*form, "WaitPanel");
        auto* label = Control<QLabel>(*form, "WaitLabel");
        auto* timer = Control<QTimer>(*form, "StartTimer");
        // The window itself is hidden during the wait, so isVisible() would be false for all its
        // children. isHidden() and isVisibleTo() ask about the control's own state instead.
        QTRY_VERIFY(!panel->isHidden());
        QCOMPARE(label->text(), QString("launching at login, waiting..."));
        QVERIFY(label->isVisibleTo(form.get()));
        QVERIFY(timer->isActive());
        // Restarting the active timer replaces its interval, and the timeout still arrives through
        // the window's own connection.
        timer->start(1); // what the ten seconds would bring, without the wait
        QTRY_VERIFY(panel->isHidden());
        QCOMPARE(label->text(), QString());
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainFormLayoutTest)
#include "main_form_layout_test.moc"
