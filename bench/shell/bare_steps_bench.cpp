// The baselines of the main window's waits (bench/shell/window_steps.py): a bare QTreeWidget
// filled with texts, and a bare QWebEngineView showing pages, with nothing of the program in
// the process.
//
//   bare_steps_bench list CAPTIONS_FILE
//       fills a shown bare list with the file's lines in one batch -> "list <ms> rows <n>"
//   bare_steps_bench first WIDTHxHEIGHT PAGE
//       shows the page in a new view and ends at its first painted frame
//       -> "painted <steady clock ns>" (the process start is timed from outside)
//   bare_steps_bench later WIDTHxHEIGHT PAGE SECOND_PAGE
//       shows the first page, then the second in the same view -> "later <ms>"
//   bare_steps_bench exit WIDTHxHEIGHT PAGE
//       shows the page, then quits -> "exit <steady clock ns>" just before; the end of the
//       process is timed from outside
//
// When a page counts as painted is told by painted_page.h, as in shown_window_bench.

#include "painted_page.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace quillfox::bench;

QString ReadPage(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        ::_exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

int FillList(const char* captionsFile) {
    QTreeWidget list;
    list.setColumnCount(1);
    list.setHeaderHidden(true);
    list.setUniformRowHeights(true);
    list.resize(380, 250);
    list.show();
    QStringList texts = ReadPage(captionsFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QTimer::singleShot(200, &list, [&] {
        const std::int64_t start = SteadyNowNs();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(texts.size());
        for (const QString& text : texts) {
            auto* row = new QTreeWidgetItem;
            row->setText(0, text);
            rows.append(row);
        }
        list.addTopLevelItems(rows);
        const double ms = Ms(start, SteadyNowNs());
        PrintLine("list " + std::to_string(ms) + " rows " + std::to_string(list.topLevelItemCount()));
        ::_exit(0);
    });
    return QApplication::exec();
}

int ShowPages(const std::string& mode, const char* size, const char* page, const char* secondPage) {
    int width = 0;
    int height = 0;
    if (std::sscanf(size, "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "bad size %s\n", size);
        return 2;
    }
    const QString first = ReadPage(page);
    const QString second = secondPage != nullptr ? ReadPage(secondPage) : QString();
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "no painted page within a minute\n");
        ::_exit(1);
    });
    auto* view = new QWebEngineView;
    view->setGeometry(0, 0, width, height);
    std::unique_ptr<PaintedPage> watch;
    watch = std::make_unique<PaintedPage>(view, QImage(), [&](std::int64_t paintedNs) {
        if (mode == "first") {
            PrintLine("painted " + std::to_string(paintedNs));
            ::_exit(0);
        }
        QTimer::singleShot(kSettleMs, view, [&] {
            if (mode == "exit") {
                PrintLine("exit " + std::to_string(SteadyNowNs()));
                view->close();
                QCoreApplication::quit();
                return;
            }
            QImage before = ViewOnScreen(view);
            const std::int64_t start = SteadyNowNs();
            watch = std::make_unique<PaintedPage>(view, std::move(before), [start](std::int64_t laterNs) {
                PrintLine("later " + std::to_string(Ms(start, laterNs)));
                ::_exit(0);
            });
            view->setHtml(second);
        });
    });
    view->show();
    view->setHtml(first);
    const int status = QApplication::exec();
    delete view;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    QApplication application(argc, argv);
    if (mode == "list" && argc == 3)
        return FillList(argv[2]);
    if ((mode == "first" || mode == "exit") && argc == 4)
        return ShowPages(mode, argv[2], argv[3], nullptr);
    if (mode == "later" && argc == 5)
        return ShowPages(mode, argv[2], argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: bare_steps_bench list CAPTIONS | first|exit WxH PAGE | later WxH PAGE PAGE2\n");
    return 2;
}
