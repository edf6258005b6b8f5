#include "gallery_window.h"

#include "support/test_paths.h"

#include <QtTest>

using namespace quillfox;

class ControlsGalleryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Saves a picture of the gallery into the build folder, for a person to look at.
    void savesAScreenshot() {
        GalleryWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), window.size() * window.devicePixelRatio());
        const QString file = QString::fromStdString((test::BinaryDir() / "controls_gallery.png").string());
        QVERIFY(shot.save(file));
        QVERIFY(QFileInfo(file).size() > 1000);
    }
};

QTEST_MAIN(ControlsGalleryTest)
#include "controls_gallery_test.moc"
