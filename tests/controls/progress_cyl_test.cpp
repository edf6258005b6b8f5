/*
 * Tests the progress bar as a Qt widget: what reaches the screen, when it repaints, which signals
 * it raises and how text and palette colours enter the picture. Tests that depend on paint events
 * or the mouse show the widget and wait until it is exposed; the others call RenderFrame and
 * inspect the image directly. Text is checked by rendering with and without it and looking at the
 * pixels that differ, so no test relies on the exact shape of a letter. Core gives access to the
 * values the widget hands on for drawing.
 */
#include "controls/progress_cyl.h"

#include "common/gradient_image.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace quillfox;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Raised by the event filter while the event loop runs, so a test has to let events be
    // processed before it reads a new count.
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base class returns false, so the event goes on to the widget and painting happens as
        // usual.
        return QObject::eventFilter(watched, event);
    }
};

// Reads a colour by value, so images of different pixel formats can be compared.
QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The bounding box of the pixels in which two pictures differ.
QRect Changed(const QImage& a, const QImage& b) {
    // Starts empty and stays empty if the pictures are equal; uniting an empty rectangle with a
    // pixel gives that pixel's rectangle. Both pictures must have the same size, because b is read
    // at the coordinates of a.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class ProgressCylTest : public QObject {
    Q_OBJECT

private:
    // The main window's bar in the small form its figures are given for.
    static void MakeDownloadBar(TProgressCyl& bar) {
        // Resized before the widths are set, since a width is accepted or refused according to the
        // size of the bar.
        bar.resize(175, 14);
        bar.SetBorderWidth(0);
        bar.SetBevelWidth(1);
    }

private Q_SLOTS:
    // Compares a grab of the shown widget with RenderFrame, so that painting on screen and
    // rendering to an image cannot drift apart. The text is switched off to keep its pixels out of
    // the fixed colour check.
    void paintsTheRenderedPictureOnScreen() {
        QWidget window;
        window.resize(220, 40);
        // The bar is declared after its parent and so is destroyed first, which takes it off the
        // parent's list of children. In the opposite order the window would try to delete an
        // object on the stack.
        TProgressCyl bar(&window);
        bar.move(10, 10);
        MakeDownloadBar(bar);
        bar.SetShowText(false);
        bar.SetForeColor(QColor(97, 167, 205));
        bar.SetPosition(50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage shown = bar.grab().toImage();
        QCOMPARE(shown.size(), QSize(175, 14));
        QCOMPARE(At(shown, 40, 5), QColor(136, 189, 217));
        const QImage frame = bar.RenderFrame();
        // Samples every seventh column but all the rows, since the shading changes from row to
        // row.
        for (int x = 0; x < 175; x += 7)
            for (int y = 0; y < 14; ++y)
                QCOMPARE(At(shown, x, y), At(frame, x, y));
    }

    // The filter is installed after the window is exposed, so the first paint on showing is not
    // counted. Qt delivers a requested repaint later through the event loop, hence the waiting
    // comparisons.
    void positionThatChangesNothingDoesNotRepaint() {
        TProgressCyl bar;
        MakeDownloadBar(bar);
        bar.SetMax(1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        PaintCounter counter;
        bar.installEventFilter(&counter);
        bar.SetPosition(500);
        QTRY_COMPARE(counter.paints, 1);

        bar.SetPosition(501); // same fill, same percentage
        // A missing repaint cannot be waited for, so the test gives an unwanted one 50 ms to
        // arrive.
        QTest::qWait(50);
        QCOMPARE(counter.paints, 1);

        bar.SetPosition(520);
        QTRY_COMPARE(counter.paints, 2);
    }

    // The first count is read without waiting, so the signal has to be raised inside SetPosition
    // itself. The second call at the same position must stay silent.
    void progressDoneIsRaisedOnceThenAgainAfterAResize() {
        TProgressCyl bar;
        MakeDownloadBar(bar);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy done(&bar, &TProgressCyl::OnProgressDone);
        bar.SetPosition(bar.Max());
        bar.SetPosition(bar.Max());
        QCOMPARE(done.count(), 1);
        bar.resize(200, 14); // a longer fill
        QTRY_COMPARE(done.count(), 2);
    }

    // The bar is never shown, and Qt holds back the resize event of a hidden widget. The check
    // must still see the height of 14: at 22 rows a bevel width of 4 would fit, as 22 - 16 = 6.
    void settersValidateTheirValues() {
        TProgressCyl bar;
        MakeDownloadBar(bar);
        bar.SetBevelWidth(4);
        QCOMPARE(bar.BevelWidth(), 1);
        bar.SetMax(0);
        QCOMPARE(bar.Max(), 1);
        bar.SetMax(100);
        bar.SetPosition(250);
        QCOMPARE(bar.Position(), 100);
        QCOMPARE(bar.DisplayedText(), QStringLiteral("complete"));
        // Without a text for the finished state, the percentage is shown at Max as well.
        bar.SetTextDone(QString());
        QCOMPARE(bar.DisplayedText(), QStringLiteral("100%"));
        bar.SetMax(8);
        bar.SetPosition(3);
        QCOMPARE(bar.DisplayedText(), QStringLiteral("38%"));
    }

    // Changing the caller's style afterwards must not reach the bar, which would otherwise change
    // its look without a repaint.
    void stylesAreCopiedValueByValue() {
        TProgressCyl bar;
        TPCColorStyle style;
        style.SetLightAngle(5.0F);
        bar.SetForeStyle(style);
        style.SetLightAngle(-2.0F); // the bar keeps its own copy
        QCOMPARE(bar.ForeStyle().LightAngle(), 5.0F);
    }

    // Three frames of the same bar are compared: without text, with plain text and with a shadow.
    // The bar is 150 wide, so the text should be centred near column 75; the 2 pixels of tolerance
    // allow for the uneven space around letters.
    void plainTextIsDrawnWithItsShadow() {
        TProgressCyl bar;
        bar.resize(150, 22);
        bar.SetPosition(50);
        bar.SetFontShadowColor(QColor(255, 0, 0));
        bar.SetShowText(false);
        const QImage plain = bar.RenderFrame();
        bar.SetShowText(true);
        bar.SetFontEffect(feNone);
        const QImage text = bar.RenderFrame();
        bar.SetFontEffect(feShadowBottomRight);
        const QImage shadowed = bar.RenderFrame();

        const QRect box = Changed(plain, text);
        QVERIFY(!box.isEmpty());
        QVERIFY(box.width() > box.height()); // left to right
        QVERIFY(std::abs(box.center().x() - 75) <= 2);
        const QRect shadowBox = Changed(plain, shadowed);
        // The shadow is the same text moved one pixel right and down, so the changed area grows by
        // exactly that much at its lower right corner.
        QCOMPARE(shadowBox.bottomRight(), box.bottomRight() + QPoint(1, 1));
        bool red = false;
        // Looks for one pixel of pure shadow colour, one that the text does not cover. Both loops
        // stop as soon as it is found.
        for (int y = shadowBox.top(); y <= shadowBox.bottom() && !red; ++y)
            for (int x = shadowBox.left(); x <= shadowBox.right() && !red; ++x)
                red = shadowed.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
    }

    // The text acts as a mask that turns the colours beneath it around instead of painting a
    // colour of its own. The mask is expected before a frame is rendered with the effect and has
    // to be gone once another effect is chosen.
    void invertedTextFlipsTheBarsColours() {
        TProgressCyl bar;
        bar.resize(150, 22);
        bar.SetPosition(50);
        bar.SetShowText(false);
        const QImage plain = bar.RenderFrame();
        bar.SetShowText(true);
        bar.SetFontEffect(feInvert);
        QVERIFY(bar.HasTextMask());
        const QImage inverted = bar.RenderFrame();

        const QRect box = Changed(plain, inverted);
        QVERIFY(!box.isEmpty());
        int fullyInverted = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // The alpha byte is removed so that only the three colour channels are compared.
                // Inverting is an exclusive or with 0xFFFFFF: 0x2040FF becomes 0xDFBF00.
                const QRgb before = plain.pixel(x, y) & 0xFFFFFF;
                const QRgb after = inverted.pixel(x, y) & 0xFFFFFF;
                if (after == (before ^ 0xFFFFFFU))
                    ++fullyInverted;
            }
        // Smoothed edges of letters may be inverted in part, so the test asks for a modest number
        // of fully inverted pixels, not for the whole text area.
        QVERIFY(fullyInverted > 10);
        bar.SetFontEffect(feNone);
        QVERIFY(!bar.HasTextMask());
    }

    // Choosing the vertical orientation also turns the text to run upwards. For turned text the
    // changed area must be higher than wide, and it must lie near the middle of 40 x 120, at
    // column 20 and row 60.
    void textRunsInThreeDirections() {
        TProgressCyl bar;
        bar.SetOrientation(pbVertical);
        QCOMPARE(bar.FontOrientation(), foBottomToTop);
        bar.resize(40, 120);
        bar.SetPosition(30);
        bar.SetFontEffect(feNone);
        bar.SetShowText(false);
        const QImage plain = bar.RenderFrame();
        bar.SetShowText(true);
        const QRect up = Changed(plain, bar.RenderFrame());
        QVERIFY(up.height() > up.width());
        QVERIFY(std::abs(up.center().y() - 60) <= 2);
        bar.SetFontOrientation(foTopToBottom);
        const QRect down = Changed(plain, bar.RenderFrame());
        QVERIFY(down.height() > down.width());
        QVERIFY(std::abs(down.center().x() - 20) <= 3);
    }

    // The pointer is first placed beside the bar, so that the next move is a real entry. The
    // signals follow events from the event loop, hence the waiting comparisons.
    void mouseEnterAndLeaveAreReported() {
        QWidget window;
        window.resize(300, 100);
        TProgressCyl bar(&window);
        bar.move(50, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy entered(&bar, &TProgressCyl::OnMouseEnter);
        QSignalSpy left(&bar, &TProgressCyl::OnMouseLeave);
        QTest::mouseMove(&window, QPoint(10, 10));
        QTest::mouseMove(&bar, QPoint(20, 10));
        QTRY_COMPARE(entered.count(), 1);
        QTest::mouseMove(&window, QPoint(5, 90));
        QTRY_COMPARE(left.count(), 1);
    }

    // At scale 2 the image has 350 x 28 device pixels and each point of the bar covers a block of
    // 2 x 2. Two opposite corners of the block are checked, (80, 2y) and (81, 2y + 1). Column 40
    // lies in the fill, away from the centre where text is placed.
    void drawsAtTwiceTheScaleWithTheSameFigures() {
        TProgressCyl bar;
        MakeDownloadBar(bar);
        bar.SetForeColor(QColor(97, 167, 205));
        bar.SetPosition(50);
        const QImage one = bar.RenderFrame(1.0);
        const QImage two = bar.RenderFrame(2.0);
        QCOMPARE(two.size(), QSize(350, 28));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        for (int y = 0; y < 14; ++y) {
            QCOMPARE(two.pixelColor(2 * 40, 2 * y), one.pixelColor(40, y));
            QCOMPARE(two.pixelColor(2 * 40 + 1, 2 * y + 1), one.pixelColor(40, y));
        }
    }

    // As long as no colour has been set on the bar, the palette's button colour supplies both the
    // face and the empty part.
    void followsTheDesktopColours() {
        TProgressCyl bar;
        bar.resize(150, 22);
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, QColor(10, 20, 30));
        bar.setPalette(palette);
        QCOMPARE(bar.Core().Color(), (RgbColor{10, 20, 30}));
        QCOMPARE(bar.Core().BackColor(), (RgbColor{10, 20, 30}));
    }

    // The white fill stays where it shows (a dark face, the set colours of the description
    // window's bar); on a face it can hardly be told from, the fill takes the highlight.
    void theFillStandsOutFromTheEmptyPart() {
        struct Case {
            QColor face;
            // Without a value the property is left at its default, which is white for the fill.
            std::optional<QColor> fore, back;
            QColor drawn;
        };
        const QColor highlight(48, 140, 198);
        const Case cases[] = {
            {QColor(0xEF, 0xEF, 0xEF), std::nullopt, std::nullopt, highlight},   // white on #EFEFEF
            {QColor(0xD9, 0xDC, 0xEA), std::nullopt, std::nullopt, highlight},   // white on a light blue-grey
            {QColor(60, 60, 60), std::nullopt, std::nullopt, QColor(Qt::white)}, // white on a dark face
            {QColor(0xEF, 0xEF, 0xEF), QColor(0, 128, 255), QColor(190, 196, 220), QColor(0, 128, 255)},
            {QColor(0xEF, 0xEF, 0xEF), QColor(250, 250, 250), QColor(0xEF, 0xEF, 0xEF), highlight},
        };
        for (const Case& c : cases) {
            TProgressCyl bar;
            QPalette palette = bar.palette();
            palette.setColor(QPalette::Button, c.face);
            // The highlight is set here so that the expected colour does not depend on the desktop
            // the test runs on.
            palette.setColor(QPalette::Highlight, highlight);
            bar.setPalette(palette);
            if (c.fore)
                bar.SetForeColor(*c.fore);
            // The replacement also applies to colours set by hand: 250 on 239 in the last case is
            // too close, while the blue on a light grey-blue is kept.
            if (c.back)
                bar.SetBackColor(*c.back);
            QCOMPARE(bar.Core().ForeColor(), ToRgbColor(c.drawn));
            QCOMPARE(bar.FillColor(), ToRgbColor(c.drawn));
            // The property keeps what was set; only the drawing differs.
            QCOMPARE(bar.ForeColor().Resolve(bar.palette()), c.fore.value_or(QColor(Qt::white)));
        }
    }
};

// Supplies main with a QApplication, which widgets need, and runs the private slots as tests. The
// moc file is included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ProgressCylTest)
#include "progress_cyl_test.moc"
