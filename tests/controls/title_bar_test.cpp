// The title bar and resize grip of the borderless windows, here without a window manager: the
// window follows the pointer by itself once a drag passes the drag distance.

#include "controls/region_bt.h"
#include "controls/title_bar.h"
#include "resources/program_pictures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

using namespace quillfox;

namespace {

// A mouse event at `offset` from the screen point `origin`, where the press was at `local`.
void SendAt(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint local,
            QPoint origin, QPoint offset = {}) {
    // sendEvent runs the handler before it returns, so a check may follow directly.
    QMouseEvent event(type, QPointF(local + offset), QPointF(origin + offset), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The screen point is worked out anew at each call and so travels with the window. That suits
// tests where the window stays; once it moves, SendAt with a fixed origin is needed, or the
// window's own movement would be added to the offset.
void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint local,
          QPoint offset = {}) {
    SendAt(widget, type, button, held, local, widget->mapToGlobal(local), offset);
}

// The order of the members matters: they are initialised from top to bottom, the bar needs the
// window and the buttons need the bar.
struct Window {
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
    TTitleBar* bar = new TTitleBar(QStringLiteral("Quillfox Reader"), &window);
    TRegionBt* close = bar->AddButton("CloseBt", CloseButtonPictures(), QStringLiteral("Exit"));
    TRegionBt* minimize = bar->AddButton("MinimizeBt", MinimizeButtonPictures(), QStringLiteral("Minimize"));

    // The bar gets the window's full width of 380, from which the tests reckon the button
    // positions.
    Window() {
        window.setMinimumSize(380, 250);
        window.setGeometry(200, 200, 380, 250);
        bar->setGeometry(0, 0, 380, TTitleBar::Height);
    }
};

} // namespace

class TitleBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsStayAtTheRightEnd() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Close spans 338 to 379 and leaves one pixel free at the right; Minimize spans 313 to 338
        // and so touches it. At width 500 both move by 120.
        QCOMPARE(w.close->geometry(), QRect(380 - 42, 1, 41, 17));
        QCOMPARE(w.minimize->geometry(), QRect(380 - 67, 1, 25, 17));
        // A visible widget gets its resize event inside resize(), so the buttons must already have
        // moved at the next line.
        w.bar->resize(500, TTitleBar::Height);
        QCOMPARE(w.close->geometry(), QRect(500 - 42, 1, 41, 17));
        QCOMPARE(w.minimize->geometry(), QRect(500 - 67, 1, 25, 17));
        QCOMPARE(w.bar->Caption(), QStringLiteral("Quillfox Reader"));
        QCOMPARE(w.bar->CaptionLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(w.bar->Image()->size(), QSize(150, 18));
        QVERIFY(!w.bar->Image()->pixmap().isNull());
    }

    // A press and a move within the drag distance leave the window where it is; beyond it the
    // window follows the pointer, on the caption as on the bar.
    void aDragMovesTheWindowOnlyPastTheDragDistance() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint start = w.window.pos();
        // Half the drag distance less one: a distance of 10 gives a move of 4 pixels. At least 1
        // is kept, so that the pointer does move.
        const int near = std::max(1, QApplication::startDragDistance() / 2 - 1);
        for (QWidget* part : {static_cast<QWidget*>(w.bar), static_cast<QWidget*>(w.bar->CaptionLabel())}) {
            const QPoint at(20, 8);
            // The pointer's place on the screen, which does not move with the window.
            const QPoint origin = part->mapToGlobal(at);
            SendAt(part, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, origin);
            SendAt(part, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at, origin, QPoint(near, 0));
            QCOMPARE(w.window.pos(), start);
            QVERIFY(!w.bar->MovingByHand());
            // The window takes the whole offset from the press; the stretch covered before the
            // drag began is not lost.
            SendAt(part, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at, origin, QPoint(40, 30));
            QTRY_COMPARE(w.window.pos(), start + QPoint(40, 30));
            QVERIFY(w.bar->MovingByHand());
            // Offsets do not add up: the window goes to start + (60, 10), not to start + (100,
            // 40).
            SendAt(part, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at, origin, QPoint(60, 10));
            QTRY_COMPARE(w.window.pos(), start + QPoint(60, 10));
            SendAt(part, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, origin,
                   QPoint(60, 10));
            QVERIFY(!w.bar->MovingByHand());
            // Both rounds compare with the same start, so the window has to be back before the
            // caption has its turn.
            w.window.move(start);
            QTRY_COMPARE(w.window.pos(), start);
        }
    }

    void otherButtonsAndReleasedMovesDragNothing() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint start = w.window.pos();
        Send(w.bar, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(20, 8));
        Send(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(20, 8), QPoint(50, 50));
        Send(w.bar, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 8), QPoint(80, 50));
        // A window move may take effect late; the wait gives an unwanted one time to show.
        QTest::qWait(50);
        QCOMPARE(w.window.pos(), start);
    }

    void aDoubleClickReachesTheWindowAndMovesNothing() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint start = w.window.pos();
        QSignalSpy doubled(w.bar, &TTitleBar::DoubleClicked);
        QTest::mouseDClick(w.bar, Qt::LeftButton, {}, QPoint(200, 10));
        QCOMPARE(doubled.size(), 1);
        QTest::mouseDClick(w.bar->Image(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(doubled.size(), 2);
        QTest::mouseDClick(w.bar, Qt::RightButton, {}, QPoint(200, 10));
        QCOMPARE(doubled.size(), 2);
        QCOMPARE(w.window.pos(), start);
    }

    // A press on a button is the button's: the window stays.
    void aPressOnAButtonDragsNothing() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint start = w.window.pos();
        const QPoint spot = w.close->HotRegion().boundingRect().center();
        Send(w.close, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, spot);
        // Qt passes an ignored mouse event on to the parent widget, so a button that let these
        // events through would hand the bar a drag.
        Send(w.close, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, spot, QPoint(-60, 30));
        Send(w.close, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, spot, QPoint(-60, 30));
        QTest::qWait(50);
        QCOMPARE(w.window.pos(), start);
    }

    void theGripResizesDownToTheMinimum() {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setMinimumSize(350, 240);
        window.setGeometry(100, 100, 400, 300);
        auto* grip = new TResizeGrip(ResizeGripIcon(), &window);
        grip->move(400 - 14, 300 - 12);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(grip->size(), QSize(12, 12));
        QCOMPARE(grip->cursor().shape(), Qt::SizeFDiagCursor);
        QCOMPARE(grip->toolTip(), QStringLiteral("Resize window"));
        const QPoint at(5, 5);
        Send(grip, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        // The local point stays at (5, 5), so the size can come only from the screen position. It
        // is the pointer's place in the window, not the old size plus the way travelled: the press
        // was at (391, 293), and adding the way would give 609 by 507.
        QMouseEvent far(QEvent::MouseMove, QPointF(at), window.mapToGlobal(QPointF(600, 500)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &far);
        QCOMPARE(window.size(), QSize(600, 500));
        QMouseEvent near(QEvent::MouseMove, QPointF(at), window.mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &near);
        QCOMPARE(window.size(), QSize(350, 240));
        Send(grip, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        QVERIFY(!grip->Resizing());
        // The window's top left corner has not moved, so this event still points at (600, 500) and
        // would enlarge the window again if the grip were still held.
        QApplication::sendEvent(grip, &far);
        QCOMPARE(window.size(), QSize(350, 240)); // released: moves resize nothing
    }
};

// The class with Q_OBJECT stands in a source file, so its generated moc code has to be included
// here to be compiled.
QTEST_MAIN(TitleBarTest)
#include "title_bar_test.moc"
