// Shows the controls gallery; with --screenshot FILE it saves a picture of it and ends.
#include "gallery_window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quillfox::GalleryWindow window;
    window.show();
    const QStringList arguments = QApplication::arguments();
    const qsizetype option = arguments.indexOf(QStringLiteral("--screenshot"));
    // indexOf gives -1 when the option is absent, and index 0 is the program's own name. The
    // second test keeps at(option + 1) in range, so a trailing --screenshot without a file just
    // shows the window.
    if (option > 0 && option + 1 < arguments.size()) {
        const QString& file = arguments.at(option + 1);
        // Fires only once exec() runs the event loop, which gives the window time to be painted
        // before grab().
        QTimer::singleShot(300, &window, [&window, file] {
            const bool saved = window.grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save",
                         qPrintable(file));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
