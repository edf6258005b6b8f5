/*
 * Tests the shaped button as a Qt widget in a real window, with the real pointer. Before each
 * test, init builds a window with a black background, places the button in it and parks the
 * pointer outside the button; cleanup deletes the window afterwards. Mouse input comes either from
 * Qt Test or from the window system after the pointer is moved, so results that depend on the
 * latter are awaited. State, cursor, hint and signals are read from the button, while its looks
 * are read from a grab of the whole window.
 */
#include "controls/region_bt.h"

#include <QCursor>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

// The window-system entry point that Qt Test itself uses for mouse input; declared here so that
// a mouse move can carry keyboard modifiers.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

using namespace quillfox;

namespace {

constexpr RgbColor kBlue{0, 0, 255};
constexpr RgbColor kMagenta{255, 0, 255};
// The looks differ clearly in colour, so one sampled pixel tells which image is painted or whether
// the background shows through.
const QColor kNormal(10, 100, 10);
const QColor kOver(20, 200, 20);
const QColor kPush(200, 20, 20);
const QColor kBackground(0, 0, 0);

PixelBuffer24 Filled(RgbColor color) {
    PixelBuffer24 picture(25, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 25; ++x)
            picture.SetPixel(x, y, color);
    return picture;
}

RgbColor Rgb(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// Mask blue but for three magenta corners; the clip also cuts the pixel (10, 10).
TBitmaps TestImages() {
    // No disabled image is included, which the test for disabling relies on.
    PixelBuffer24 mask = Filled(kBlue);
    mask.SetPixel(0, 0, kMagenta);
    mask.SetPixel(24, 0, kMagenta);
    mask.SetPixel(0, 16, kMagenta);
    // The clip starts as a copy of the mask, so it differs from it in a single pixel: that point
    // is blue in the mask but must be neither painted nor hot.
    PixelBuffer24 clip = mask;
    clip.SetPixel(10, 10, kMagenta);
    TBitmaps images;
    images.Add(mask, biMask);
    images.Add(clip, biClip);
    images.Add(Filled(Rgb(kNormal)), biNormal);
    images.Add(Filled(Rgb(kOver)), biOver);
    images.Add(Filled(Rgb(kPush)), biPush);
    return images;
}

int Timestamp() {
    // Event times have to move forward, so the counter lives across calls and adds 20 ms each
    // time.
    static int time = 100000;
    return time += 20;
}

} // namespace

class RegionBtTest : public QObject {
    Q_OBJECT

private:
    QWidget* window_ = nullptr;
    // Belongs to the window as a child and is deleted along with it.
    TRegionBt* button_ = nullptr;

    // Grabs the window and not the button, so that the background appears wherever the button
    // leaves pixels unpainted. The point is given in the button's coordinates.
    QColor Shown(QPoint at) { return window_->grab().toImage().pixelColor(button_->pos() + at); }

    // Moves the real pointer as well as sending the move: the display's enter and leave events
    // follow the real one.
    static void Hover(QWidget* widget, QPoint at) {
        const QPoint global = widget->mapToGlobal(at);
        // Setting the position is a request to the display, so the helper waits up to a second
        // until the pointer is reported there. If that fails, the check leaves this helper but not
        // the test that called it.
        QCursor::setPos(global);
        // Let the display's own pointer events arrive first, then send the move.
        QVERIFY(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 1000));
        QTest::qWait(20);
        QTest::mouseMove(widget, at);
    }

private Q_SLOTS:
    void init() {
        window_ = new QWidget;
        window_->resize(240, 60);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, kBackground);
        window_->setPalette(palette);
        // Has the window fill itself with the palette colour, which gives clipped pixels a known
        // black.
        window_->setAutoFillBackground(true);
        button_ = new TRegionBt(window_);
        button_->move(100, 10);
        button_->SetImages(TestImages());
        button_->SetShowHotHint(true);
        button_->SetCursorHotHand(true);
        button_->setToolTip(QStringLiteral("Minimize"));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        // Starts with the pointer in the window but away from the button at (100, 10), so that the
        // first hover in a test is a real entry.
        Hover(window_, QPoint(5, 5));
        QTRY_COMPARE(QCursor::pos(), window_->mapToGlobal(QPoint(5, 5)));
    }

    // Deleting the window also deletes the button, unless a test has already done so; a deleted
    // child takes itself off its parent's list, so nothing is freed twice.
    void cleanup() {
        delete window_;
        window_ = nullptr;
    }

    void takesTheMaskSizeAndShowsTheNormalImage() {
        QCOMPARE(button_->size(), QSize(25, 17));
        // The state is a plain int, and QCOMPARE needs both sides to have the same type, hence the
        // conversion.
        QCOMPARE(button_->State(), int(biNormal));
        QCOMPARE(button_->HotRegion().rectCount() > 0, true);
        QCOMPARE(Shown({5, 5}), kNormal);
    }

    // The face image is a full rectangle of colour, so a background pixel here proves that the
    // clipping works and not that the picture has a hole.
    void paintingIsClippedToTheClipRegion() {
        QCOMPARE(Shown({0, 0}), kBackground);   // magenta corner
        QCOMPARE(Shown({10, 10}), kBackground); // cut by the clip image
        QCOMPARE(Shown({1, 0}), kNormal);
    }

    void hoverShowsOverImageHandAndHintOnlyOnTheHotRegion() {
        QSignalSpy entered(button_, &TRegionBt::OnMouseEnterHot);
        QSignalSpy left(button_, &TRegionBt::OnMouseLeaveHot);
        // (Qt Test reads the point (0, 0) as the widget's centre, so another corner is used.)
        Hover(button_, QPoint(0, 16)); // magenta: not hot
        // The tooltip stays off at a point inside the widget that is not hot, although the text is
        // set and the hint is switched on.
        QTRY_VERIFY(!button_->HintEnabled());
        QCOMPARE(button_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(button_->State(), int(biNormal));

        Hover(button_, QPoint(5, 5));
        QTRY_COMPARE(button_->State(), int(biOver));
        QCOMPARE(button_->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button_->HintEnabled());
        // Both the display's event and the one sent by Hover arrive for the same place, yet the
        // entry is reported once.
        QCOMPARE(entered.count(), 1);
        QCOMPARE(Shown({5, 5}), kOver);

        // This point is still within the widget, so no leave event helps here; the move itself has
        // to end the hover.
        Hover(button_, QPoint(24, 0));
        QTRY_COMPARE(button_->State(), int(biNormal));
        QCOMPARE(button_->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!button_->HintEnabled());
        QCOMPARE(left.count(), 1);
    }

    // The button never moves the pointer (a Wayland client cannot): it stays where the user put it.
    void pressAndReleaseInsideClickOnceAndEndOver() {
        QSignalSpy clicks(button_, &TRegionBt::OnClick);
        const QPoint inside(12, 5);
        QCursor::setPos(button_->mapToGlobal(inside));
        QTRY_COMPARE(QCursor::pos(), button_->mapToGlobal(inside));
        const QPoint start = QCursor::pos();

        QTest::mousePress(button_, Qt::LeftButton, {}, inside);
        QCOMPARE(button_->State(), int(biPush));
        QTest::mouseRelease(button_, Qt::LeftButton, {}, inside);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(button_->State(), int(biOver));
        QTest::qWait(50); // a pointer move would have arrived by now
        QCOMPARE(QCursor::pos(), start);
    }

    // Each click is a press and a release at the same point. The first three fail for different
    // reasons: cut by the clip, outside the mask, and the wrong button. The last one shows that
    // the neighbouring pixel does click.
    void onlyPixelsInMaskAndClipClick() {
        QSignalSpy clicks(button_, &TRegionBt::OnClick);
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(10, 10)); // blue in mask, not in clip
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(24, 0)); // magenta corner
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(button_, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 0);
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(11, 10));
        QCOMPARE(clicks.count(), 1);
    }

    void releaseOutsideTheHotRegionRaisesNothing() {
        QSignalSpy clicks(button_, &TRegionBt::OnClick);
        QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(5, 5));
        // Column 30 is beyond the width of 25. Qt still sends the release to the button, because
        // it received the press.
        QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(30, 5));
        QCOMPARE(clicks.count(), 0);
    }

    void shiftWithTheLeftButtonShowsTheOverImage() {
        QWindow* window = window_->windowHandle();
        const QPoint local = button_->mapTo(window_, QPoint(6, 6));
        const QPoint global = window_->mapToGlobal(local);
        // The display's own pointer events agree with the ones sent below.
        QCursor::setPos(global);
        QTRY_COMPARE(button_->State(), int(biOver));
        QSignalSpy clicks(button_, &TRegionBt::OnClick);

        // Positions are in window coordinates, and held gives the buttons that are down after the
        // event, so it includes the left button for a press and is empty for the release. Events
        // are processed at once so that the state can be checked right after the call.
        const auto send = [&](QPoint at, Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type,
                              Qt::KeyboardModifiers modifiers) {
            qt_handleMouseEvent(window, at, window_->mapToGlobal(at), held, button, type, modifiers,
                                Timestamp());
            QCoreApplication::processEvents();
        };
        send(local, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier);
        QCOMPARE(button_->State(), int(biPush));
        // Each move goes one pixel further, so that it is a real change of position. No button is
        // named for a move, since none changes.
        send(local + QPoint(1, 0), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, Qt::ShiftModifier);
        QCOMPARE(button_->State(), int(biOver)); // Shift with the left button: not pushed
        send(local + QPoint(2, 0), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier);
        QCOMPARE(button_->State(), int(biPush)); // the left button alone
        send(local + QPoint(2, 0), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(button_->State(), int(biOver));
    }

    // The pointer stays on the hot region all the time, yet enabling the button shows the normal
    // image. The over image returns with a later mouse move.
    void disablingWithoutDisabledImageKeepsTheLastImage() {
        Hover(button_, QPoint(5, 5));
        QTRY_COMPARE(button_->State(), int(biOver));
        button_->setEnabled(false);
        QCOMPARE(button_->State(), 0);
        QCOMPARE(Shown({5, 5}), kOver);
        button_->setEnabled(true);
        QCOMPARE(button_->State(), int(biNormal));
        QCOMPARE(Shown({5, 5}), kNormal);
    }

    void aPointerThatJumpsAwayLeavesTheButtonNormal_data() {
        // The points are in the window's coordinates. The window is 240 x 60, so the first lies
        // inside it but off the button, and the second lies outside the window.
        QTest::addColumn<QPoint>("to");
        QTest::newRow("elsewhere in the window") << QPoint(5, 50);
        QTest::newRow("out of the window") << QPoint(400, 300);
    }

    // The pointer leaves without any mouse move reaching the button outside its hot region:
    // the window system's leave event ends the hover.
    void aPointerThatJumpsAwayLeavesTheButtonNormal() {
        QFETCH(QPoint, to);
        QSignalSpy left(button_, &TRegionBt::OnMouseLeaveHot);
        Hover(button_, QPoint(7, 6));
        QTRY_COMPARE(button_->State(), int(biOver));
        QCOMPARE(button_->cursor().shape(), Qt::PointingHandCursor);
        // Moves the pointer alone and sends no mouse move, unlike Hover, because a sent move could
        // end the hover by another path.
        QCursor::setPos(window_->mapToGlobal(to));
        QTRY_COMPARE(button_->State(), int(biNormal));
        QCOMPARE(left.count(), 1);
        QCOMPARE(button_->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!button_->HintEnabled());
    }

    void hotRegionFollowsTheButtonWhenItMoves() {
        QSignalSpy clicks(button_, &TRegionBt::OnClick);
        // The window is widened first, so that the button still fits at its new place, columns 200
        // to 224.
        window_->resize(340, 60);
        button_->move(button_->x() + 100, button_->y()); // as anchors move it
        // The region is kept in the window's coordinates, so it has to move by 100 along with the
        // button: (205, 15) is hot now and (105, 15) no longer is.
        QVERIFY(button_->Core().HotRegion()->Contains(200 + 5, 10 + 5));
        QVERIFY(!button_->Core().HotRegion()->Contains(100 + 5, 10 + 5));
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.count(), 1);
    }

    // The handler destroys the button while its own signal is being raised. The button therefore
    // must not touch its members after raising OnClick, which makes the signal the last step of
    // handling a release.
    void aClickThatDeletesTheButtonIsSafe() {
        connect(button_, &TRegionBt::OnClick, button_, [this] {
            delete button_;
            button_ = nullptr;
        });
        // Becomes null by itself when the button is destroyed, so it can be checked without
        // touching the deleted object.
        QPointer<TRegionBt> watch(button_);
        QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(watch.isNull());
    }
};

// Needs a display where the pointer can be moved, because the tests wait for its real position.
QTEST_MAIN(RegionBtTest)
#include "region_bt_test.moc"
