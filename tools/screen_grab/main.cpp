// quillfox-screen-grab: saves a picture of the X display (or of a rectangle of it) as PNG, so
// that demonstrations on a machine without a monitor can show what the program drew.
//
//   quillfox-screen-grab FILE.png [X Y WIDTH HEIGHT]

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2 && arguments.size() != 6) {
        std::fprintf(stderr, "usage: quillfox-screen-grab FILE.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "quillfox-screen-grab: no screen\n");
        return 1;
    }
    QRect area(QPoint(0, 0), screen->geometry().size());
    if (arguments.size() == 6)
        area = QRect(arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt(), arguments[5].toInt());
    // Window 0 is the whole screen, other programs' windows included.
    const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (picture.isNull() || !picture.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "quillfox-screen-grab: cannot save %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
