/*
 * Follows a computed gradient into Qt, once painted into a label by PaintGradient and once turned
 * into a QImage by ToQImage. Both tests read single pixels back, so swapped colour channels,
 * shifted rows or a wrong size show up as a wrong colour at a known place.
 */
#include "common/gradient_image.h"
#include "common/support.h"

#include <QLabel>
#include <QPixmap>
#include <QtTest>

using namespace quillfox;

class GradientImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The title bar's image takes the colour of the panel it sits on as its base colour.
    void paintsThePanelColourIntoTheLabel() {
        QWidget panel;
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, QColor(0x63, 0x6D, 0x82));
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        QLabel image(&panel);
        image.resize(150, 18);

        // 12168100 is 0xB9ABA4 with red in the lowest byte, so the corner colour is 164, 171, 185.
        PaintGradient(RgbColor::FromColorRef(12168100), &panel, &image);

        const QImage painted = image.pixmap().toImage();
        QCOMPARE(painted.size(), QSize(150, 18));
        QCOMPARE(painted.pixelColor(0, 0), QColor(164, 171, 185));
        QCOMPARE(painted.pixelColor(149, 17), QColor(0x63, 0x6D, 0x82));
    }

    void copiesTheCorePictureExactly() {
        const PixelBuffer24 picture = GradientPixels(75, 32, {255, 255, 255}, {0xDD, 0xDD, 0xE6});
        const QImage image = ToQImage(picture);
        QCOMPARE(image.size(), QSize(75, 32));
        // A row of 75 three-byte pixels takes 225 bytes, while QImage aligns its rows to four; the
        // rows below the first show whether the padding is allowed for.
        for (int y = 0; y < 32; y += 7)
            for (int x = 0; x < 75; x += 9) {
                const RgbColor p = picture.Pixel(x, y);
                QCOMPARE(image.pixelColor(x, y), QColor(p.red, p.green, p.blue));
            }
    }
};

// The test class with Q_OBJECT stands in a .cpp file, so its generated moc code has to be included
// below it.
QTEST_MAIN(GradientImageTest)
#include "gradient_image_test.moc"
