#include "common/message_box.h"
#include "controls/title_bar.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace quillfox;

namespace {

// What a real box showed: its frame, its own area within, the room its screen leaves, and its
// text.
struct ShownBox {
    QRect frame;
    QRect area;
    QRect room;
    QString text;
};

// Shows `text` in a real box and closes it once the window manager has framed it and its frame
// has held still for a look (or, with no window manager, once it is on the screen). The frame is
// read from the window system's window: a widget's own frame geometry may be caught halfway
// through an update.
ShownBox ShowRealBox(MessageKind kind, const QString& text, QWidget* parent = nullptr) {
    ShownBox shown;
    int looks = 0;
    QRect lastFrame;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed())
            return;
        const QWindow* window = box->windowHandle();
        const QRect frame = window->frameGeometry();
        if (++looks < 40 && (frame == window->geometry() || frame != lastFrame)) {
            lastFrame = frame;
            return;
        }
        shown = {frame, window->geometry(), box->screen()->availableGeometry(), box->text()};
        box->done(QMessageBox::Ok);
    });
    closer.start(50);
    MessageBoxes().Show(parent, kind, text);
    return shown;
}

QString Repeated(const QString& unit, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A notice of 499 lines split by U+2028 once made a box of 7058 pixels on this screen:
    // every line break counts, and every box fits the screen, its frame included.
    void everyBoxFitsTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("U+2028") << Repeated(QStringLiteral("Line\u2028"), 499);
        QTest::newRow("U+2029") << Repeated(QStringLiteral("Line\u2029"), 499);
        QTest::newRow("line feeds") << Repeated(QStringLiteral("Line\n"), 5000);
        QTest::newRow("one long word") << QString(100000, QChar('x'));
        QTest::newRow("long words") << Repeated(QStringLiteral("news "), 50000);
    }

    void everyBoxFitsTheScreen() {
        QFETCH(QString, text);
        for (const MessageKind kind : {MessageKind::Error, MessageKind::Question}) {
            const ShownBox shown = ShowRealBox(kind, text);
            QVERIFY2(shown.room.contains(shown.frame), qPrintable(QString("box %1,%2 %3x%4 on %5x%6")
                                                                      .arg(shown.frame.x())
                                                                      .arg(shown.frame.y())
                                                                      .arg(shown.frame.width())
                                                                      .arg(shown.frame.height())
                                                                      .arg(shown.room.width())
                                                                      .arg(shown.room.height())));
            QVERIFY(shown.text.endsWith(QStringLiteral("\u2026")));
            QVERIFY(text.startsWith(shown.text.chopped(1)));
        }
    }

    // A box for a window with a title bar of its own is centred on the window, never over its
    // title bar, also when the box is taller than the window; without room on the screen it
    // stays on the screen.
    void aBoxIsCentredOnItsWindowBelowTheTitleBar_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("lines");
        QTest::newRow("short box") << QRect(300, 200, 380, 250) << 1;
        QTest::newRow("box taller than the window") << QRect(300, 200, 380, 250) << 30;
        QTest::newRow("window at the screen's foot") << QRect(300, 600, 380, 250) << 30;
    }
    void aBoxIsCentredOnItsWindowBelowTheTitleBar() {
        QFETCH(QRect, window);
        QFETCH(int, lines);
        QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
        new TTitleBar(QStringLiteral("Quillfox Reader"), &owner);
        owner.setGeometry(window);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QTRY_COMPARE(owner.geometry(), window);
        const ShownBox shown =
            ShowRealBox(MessageKind::Error, Repeated(QStringLiteral("A line\n"), lines), &owner);
        const QString where = QStringLiteral("box %1,%2 %3x%4")
                                  .arg(shown.frame.x())
                                  .arg(shown.frame.y())
                                  .arg(shown.frame.width())
                                  .arg(shown.frame.height());
        QVERIFY2(shown.room.contains(shown.frame), qPrintable(where));
        QVERIFY2(std::abs(shown.area.center().x() - window.center().x()) <= 1, qPrintable(where));
        if (window.bottom() < shown.room.bottom())
            QVERIFY2(shown.frame.top() >= window.top() + TTitleBar::Height, qPrintable(where));
        if (shown.frame.height() < window.height() - TTitleBar::Height)
            QVERIFY2(std::abs(shown.area.center().y() - window.center().y()) <= 1, qPrintable(where));
    }

    void aTextThatFitsIsShownWhole() {
        const QString text = QStringLiteral("Error loading XML data.\r\n\r\nplease try again later...");
        const ShownBox shown = ShowRealBox(MessageKind::Information, text);
        QCOMPARE(shown.text, text);
        QVERIFY(shown.room.contains(shown.frame));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
