#include "shell/main_form.h"

#include "support/test_paths.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quillfox;

class MainFormLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designSizeAndPlaces() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.size(), QSize(380, 250));
        QCOMPARE(form.minimumSize(), QSize(380, 250));
        QCOMPARE(form.TopPanel->geometry(), QRect(0, 0, 380, 20));
        QCOMPARE(form.BottomPanel->height(), 26);
        QCOMPARE(form.TopicCombo->geometry(), QRect(31, 2, 175, 22));
        QCOMPARE(form.WaitPanel->geometry(), QRect(100, 80, 180, 50));
        QCOMPARE(form.FeedList->columnWidth(0), form.FeedList->width() - 26);
        QVERIFY(!form.ShowItemBt->isEnabled());
        QVERIFY(!form.SearchEdit->isEnabled());
        QVERIFY(!form.RefreshBt->isEnabled());
        QVERIFY(form.WaitPanel->isHidden());
    }

    // Widening by 100 pixels widens the title column by 100 and keeps the wait panel centred.
    void resizingKeepsColumnAndWaitPanelInStep() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int column = form.FeedList->columnWidth(0);
        const QPoint panel = form.WaitPanel->pos();
        form.resize(480, 350);
        QCOMPARE(form.FeedList->columnWidth(0), column + 100);
        QCOMPARE(form.WaitPanel->pos(), panel + QPoint(50, 50));
        QCOMPARE(form.ResizeImage->geometry().bottomRight(),
                 QPoint(form.BottomPanel->width() - 3, form.BottomPanel->height() - 1));
    }

    void gripFollowsThePointerDownToTheMinimumSize() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(form.ResizeImage, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent farMove(QEvent::MouseMove, QPointF(5, 5), form.mapToGlobal(QPointF(700, 500)),
                            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(form.ResizeImage, &farMove);
        QCOMPARE(form.size(), QSize(700, 500));
        QMouseEvent nearMove(QEvent::MouseMove, QPointF(5, 5), form.mapToGlobal(QPointF(10, 10)),
                             Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(form.ResizeImage, &nearMove);
        QCOMPARE(form.size(), QSize(380, 250));
        QTest::mouseRelease(form.ResizeImage, Qt::LeftButton, {}, QPoint(5, 5));
    }

    void searchRowOpensAndClosesAndEscapeEmptiesTheField() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.DownBt, Qt::LeftButton);
        QCOMPARE(form.SearchMode, 1);
        QCOMPARE(form.BottomPanel->height(), 50);
        QVERIFY(form.SearchEdit->isEnabled());
        QVERIFY(form.DownBt->isChecked());
        QTest::keyClicks(form.SearchEdit, "cafe au lait");
        QTest::keyClick(form.SearchEdit, Qt::Key_Escape);
        QCOMPARE(form.SearchEdit->text(), QString());
        QTest::keyClicks(form.SearchEdit, "kept until the row closes");
        QTest::mouseClick(form.DownBt, Qt::LeftButton);
        QCOMPARE(form.SearchMode, 0);
        QCOMPARE(form.BottomPanel->height(), 26);
        QCOMPARE(form.SearchEdit->text(), QString());
        QVERIFY(!form.SearchEdit->isEnabled());
    }

    // A picture of the window for people to look at; the test only checks that it was saved.
    void savesAScreenshot() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ShowWaitText("downloading...");
        const QString folder = QString::fromStdString((test::BinaryDir() / "screenshots").string());
        QDir().mkpath(folder);
        QVERIFY(form.grab().save(folder + "/main-window-layout.png"));
    }

    void waitTextShowsAndHidesThePanel() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ShowWaitText("downloading...");
        QVERIFY(form.WaitPanel->isVisible());
        QCOMPARE(form.WaitLabel->text(), QString("downloading..."));
        form.ShowWaitText(QString());
        QVERIFY(form.WaitPanel->isHidden());
        QCOMPARE(form.WaitLabel->text(), QString());
    }
};

QTEST_MAIN(MainFormLayoutTest)
#include "main_form_layout_test.moc"
