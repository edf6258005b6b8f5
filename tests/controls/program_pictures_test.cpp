/*
 * Checks the pictures built into the program: region button images, the image list, browser tool
 * icons, the resize grip, and the program and tray icons. Most tests ask for the same picture at
 * device pixel ratios 1 and 2 and compare the pixel sizes, so a missing high-resolution version
 * shows up. The button tests also examine the key-coloured images from which the clickable area is
 * computed. The last test swaps the icon theme for a temporary one and puts the old settings back
 * at its end.
 */
#include "common/install_facts.h"
#include "controls/region_bt.h"
#include "resources/program_pictures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quillfox;

class ProgramPicturesTest : public QObject {
    Q_OBJECT

private:
    // Checks one button's whole set: the kinds listed must exist and the others must be null. The
    // loop relies on the kinds being consecutive numbers from biMask to biClip. Callers must list
    // both of those, since their images are dereferenced further down without a null check. A
    // failed QCOMPARE returns from this helper only, so the calling test function carries on.
    static void CheckButton(const RegionButtonPictures& pictures, QSize size, const QList<int>& kinds) {
        for (int kind = biMask; kind <= biClip; ++kind) {
            const PixelBuffer24* image = pictures.images.ImageOfKind(kind);
            QCOMPARE(image != nullptr, kinds.contains(kind));
            if (image == nullptr)
                continue;
            QCOMPARE(QSize(image->width, image->height), size);
            // The mask and clip images describe areas, not looks, so no high-resolution version is
            // asked of them. The others need twice the pixels with ratio 2.0: a 41 x 17 button has
            // an 82 x 34 picture that still covers 41 x 17 logical pixels.
            if (kind != biMask && kind != biClip) {
                QCOMPARE(pictures.highResolution[kind].size(), size * 2);
                QCOMPARE(pictures.highResolution[kind].devicePixelRatio(), 2.0);
            }
        }
        // Key areas pure blue, cut corners magenta, nothing else.
        for (int kind : {int(biMask), int(biClip)}) {
            const PixelBuffer24& key = *pictures.images.ImageOfKind(kind);
            for (int y = 0; y < key.height; ++y)
                for (int x = 0; x < key.width; ++x) {
                    // A single blended pixel, such as one left by smoothing or lossy scaling,
                    // would match neither key colour and fail here.
                    const RgbColor c = key.Pixel(x, y);
                    QVERIFY(c == (RgbColor{0, 0, 255}) || c == (RgbColor{255, 0, 255}));
                }
        }
    }

private Q_SLOTS:
    void closeButtonHasSixKinds() {
        CheckButton(CloseButtonPictures(), QSize(41, 17),
                    {biMask, biNormal, biOver, biPush, biDisable, biClip});
    }

    void minimizeButtonHasAllKindsButDisable() {
        const RegionButtonPictures pictures = MinimizeButtonPictures();
        // With no biDisable in the list, the helper also insists that this kind is absent.
        CheckButton(pictures, QSize(25, 17), {biMask, biNormal, biOver, biPush, biClip});
        // Three cut corners: 25 x 17 - 3 hot pixels.
        const PixelRegion hot = PixelRegion::FromKeyColor(*pictures.images.ImageOfKind(biMask), 0xFF0000);
        // The key 0xFF0000 means blue here, with blue in the highest byte, unlike the red-first
        // order of RgbColor. The image has 25 x 17 = 425 pixels, and the three magenta ones are
        // left out of the region.
        QCOMPARE(hot.PixelCount(), qint64(422));
    }

    // Handing over the pictures also sizes the button to them and puts it in its normal state.
    // Disabling it must switch the state at once, without the button being shown.
    void buttonsTakeTheirPictures() {
        TRegionBt close;
        UsePictures(&close, CloseButtonPictures());
        QCOMPARE(close.size(), QSize(41, 17));
        QCOMPARE(close.State(), int(biNormal));
        close.setEnabled(false);
        QCOMPARE(close.State(), int(biDisable));
    }

    void imageListHasTwelveSharpIcons() {
        const QList<QIcon> icons = MainImageList();
        QCOMPARE(icons.size(), kImageListCount);
        for (const QIcon& icon : icons) {
            QVERIFY(!icon.isNull());
            QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
            // The requested size is logical, so ratio 2.0 has to yield 32 real pixels. An icon
            // made of pixmaps is not scaled up by Qt, so a lone 16-pixel picture would come back
            // too small.
            QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
        }
        // Every entry has its own picture.
        for (int i = 1; i < icons.size(); ++i)
            QVERIFY(icons[i].pixmap(QSize(16, 16), 1.0).toImage() !=
                    icons[i - 1].pixmap(QSize(16, 16), 1.0).toImage());
        // Valid indexes run from 0 to kImageListCount - 1; one step outside at either end gives a
        // null icon.
        QVERIFY(ImageListIcon(kImageListCount).isNull());
        QVERIFY(ImageListIcon(-1).isNull());
    }

    void browserToolsHaveNormalHotAndDisabledLooks() {
        for (BrowserTool tool : {BrowserTool::Back, BrowserTool::Forward, BrowserTool::Stop}) {
            const QIcon icon = BrowserToolIcon(tool);
            const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
            // Active is Qt's mode for an icon under the pointer. Qt falls back to the normal
            // picture when no active one was supplied, so the inequality below shows that a
            // separate hot picture exists.
            const QImage hot = icon.pixmap(QSize(16, 16), 1.0, QIcon::Active).toImage();
            const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
            QCOMPARE(normal.size(), QSize(16, 16));
            QVERIFY(normal != hot);
            QVERIFY(normal != disabled);
            QCOMPARE(icon.pixmap(QSize(16, 16), 2.0, QIcon::Active).size(), QSize(32, 32));
        }
    }

    void gripAndIconsExist() {
        QCOMPARE(ResizeGripIcon().pixmap(QSize(12, 12), 1.0).size(), QSize(12, 12));
        QCOMPARE(ResizeGripIcon().pixmap(QSize(12, 12), 2.0).size(), QSize(24, 24));
        // The available sizes list what the icon really holds, so these two lines require a
        // 256-pixel program picture and a 22-pixel tray picture.
        QVERIFY(ProgramIcon().availableSizes().contains(QSize(256, 256)));
        QVERIFY(TrayIcon().availableSizes().contains(QSize(22, 22)));
    }

    // The windows and the tray take the installed theme's picture and fall back to the
    // compiled-in one: a red square in a temporary hicolor theme tells the two apart.
    void themedIconsComeFromTheThemeAndFallBackToTheCompiledInPicture() {
        // The theme name and search paths apply to the whole process, so they are kept here and
        // restored at the end for the tests that follow.
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("icons/hicolor/48x48/apps"));
        QFile index(root.filePath(QStringLiteral("icons/hicolor/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // Qt reads a theme's folders from its index.theme, so the red picture is found only
        // because 48x48/apps is listed and described here.
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                    "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
        index.close();
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        // The file must be named after kDesktopId, the name under which both themed icons are
        // looked up.
        const QString picture =
            QStringLiteral("icons/hicolor/48x48/apps/%1.png").arg(QLatin1String(kDesktopId));
        QVERIFY(red.save(root.filePath(picture)));

        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("icons"))});
        for (const QIcon& icon : {ThemedProgramIcon(), ThemedTrayIcon()}) {
            QCOMPARE(icon.name(), QString::fromLatin1(kDesktopId));
            // One pixel from the middle is enough: the whole theme picture is red, so any other
            // colour means the compiled-in picture was used.
            QCOMPARE(icon.pixmap(QSize(48, 48), 1.0).toImage().pixelColor(24, 24), QColor(Qt::red));
        }

        // The folder does not exist, so the lookup finds no theme picture. The icons are requested
        // afresh after the change and must now equal the compiled-in ones pixel for pixel.
        QIcon::setThemeSearchPaths({root.filePath(QStringLiteral("nothing here"))});
        const QImage compiledIn = ProgramIcon().pixmap(QSize(48, 48), 1.0).toImage();
        QCOMPARE(ThemedProgramIcon().pixmap(QSize(48, 48), 1.0).toImage(), compiledIn);
        QCOMPARE(ThemedTrayIcon().pixmap(QSize(48, 48), 1.0).toImage(),
                 TrayIcon().pixmap(QSize(48, 48), 1.0).toImage());
        // The fallback must also offer its other sizes, not just the 48-pixel picture compared
        // above.
        QVERIFY(ThemedProgramIcon().availableSizes().contains(QSize(24, 24)));

        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    }
};

// Creates the application object before running the tests; pixmaps and the button widget cannot be
// used without it.
QTEST_MAIN(ProgramPicturesTest)
#include "program_pictures_test.moc"
