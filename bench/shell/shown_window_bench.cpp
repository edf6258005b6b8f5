// The waits of a user in one run of the program, measured inside the run: from the main window
// shown to its headline list filled, from the Show action to the item page painted (the first
// and a later time), and the exit with the description window open. The window is started as
// the program's entry starts it and driven only through its public entry points and its
// controls, found by their object names, so the description window may come from anywhere.
//
//   shown_window_bench [--captions FILE] [--pages DIR] [--shows N] [--exit]
//
// The home (XDG folders) and QUILLFOX_FEED_BASE_URL are the caller's (window_steps.py): a
// settings file with the first topic chosen is written when none exists, so the window
// downloads that topic's feed when its start timer fires. It prints:
//   "list <ms> rows <n> shown <steady ns>"
//                           window shown (its Show event) to the list holding its rows
//   "view <W>x<H>"          the size of the item page's view
//   "show<i> <ms>"          the i-th Show click to the page painted, for i = 1 .. N
//   "exit <steady ns>"      just before the window's exit path runs (--exit); the end of the
//                           process is timed from outside
// With --captions the list's captions are written one a line; with --pages each page shown is
// written as DIR/<i>.html (the page as the engine holds it, toHtml). Only shown_window_capture,
// the same harness linked with the viewer in process, writes pages: shown_window_bench is linked
// as the program is and reaches the engine's view only through Qt's meta-objects.
//
// When a page counts as painted is told by painted_page.h, as in bare_steps_bench. The program waits half a
// second on purpose before it shows its window; here that wait is cut to nothing.

#include "first_paint.h"
#include "painted_page.h"
#include "settings/settings_file.h"
#include "shell/application_setup.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#ifdef QUILLFOX_BENCH_WRITES_PAGES
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace quillfox::bench;

// What the run is waiting for, told when it does not end.
std::string waitingFor = "the window";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    ::_exit(1);
}

struct Options {
    QString captions;
    QString pages;
    int shows = 0;
    bool exit = false;
};

// The web view of the description window: the one inside a shown window other than `main`.
QWidget* ItemView(const QWidget* main) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible())
            continue;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->inherits("QWebEngineView"))
                return child;
    }
    return nullptr;
}

// Drives the started main window through the steps, each after the one before has ended.
class Steps : public QObject {
public:
    Steps(QWidget* form, Options options) : form_(form), options_(std::move(options)) {
        list_ = form->findChild<QTreeWidget*>(QStringLiteral("FeedList"));
        showButton_ = form->findChild<QAbstractButton*>(QStringLiteral("ShowItemBt"));
        if (list_ == nullptr || showButton_ == nullptr)
            Fail("the main window has no FeedList or ShowItemBt");
        qApp->installEventFilter(this);
        // The fresh list comes in one batch (the list stage adds all rows at once).
        connect(list_->model(), &QAbstractItemModel::rowsInserted, this, [this] {
            if (shownNs_ != 0 && !listed_ && list_->topLevelItemCount() > 0) {
                listed_ = true;
                PrintLine("list " + std::to_string(Ms(shownNs_, SteadyNowNs())) + " rows " +
                          std::to_string(list_->topLevelItemCount()) + " shown " + std::to_string(shownNs_));
                QTimer::singleShot(0, this, [this] { Listed(); });
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == form_ && shownNs_ == 0) {
            shownNs_ = SteadyNowNs();
            waitingFor = "the list";
        }
        // A description window that comes only after the click has returned is watched from
        // its first showing on.
        if (event->type() == QEvent::Show && awaitingView_ && watched->isWidgetType())
            QTimer::singleShot(0, this, [this] { WatchItemView(); });
        return false;
    }

private:
    void Listed() {
        if (!options_.captions.isEmpty()) {
            QFile file(options_.captions);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                Fail("cannot write the captions");
            for (int i = 0; i < list_->topLevelItemCount(); ++i)
                file.write((list_->topLevelItem(i)->text(0) + QLatin1Char('\n')).toUtf8());
        }
        if (options_.shows > 0 && list_->topLevelItemCount() < options_.shows)
            Fail("the list has fewer rows than shows asked for");
        QTimer::singleShot(kSettleMs, this, [this] { NextStep(); });
    }

    void NextStep() {
        if (shown_ < options_.shows) {
            Show(shown_);
            return;
        }
        if (options_.exit) {
            PrintLine("exit " + std::to_string(SteadyNowNs()));
            // The window's exit path: its close button, the tray's Exit and the quit keys all
            // close the window, and the run ends with it.
            form_->close();
            return;
        }
        ::_exit(0);
    }

    // The Show action on the row'th headline, as the user selects it and clicks Show.
    void Show(int row) {
        list_->setCurrentItem(list_->topLevelItem(row));
        if (!showButton_->isEnabled())
            Fail("Show is not enabled with a headline selected");
        // What a window shown before showed: the new page must differ from it.
        QImage before;
        if (QWidget* shown = ItemView(form_))
            before = ViewOnScreen(shown);
        before_ = std::move(before);
        clickNs_ = SteadyNowNs();
        showButton_->click();
        awaitingView_ = true;
        waitingFor = "the view of show " + std::to_string(row + 1);
        WatchItemView();
    }

    void WatchItemView() {
        if (!awaitingView_)
            return;
        view_ = ItemView(form_);
        if (view_ == nullptr)
            return;
        awaitingView_ = false;
        waitingFor = "the painted page of show " + std::to_string(shown_ + 1);
        watch_ = std::make_unique<PaintedPage>(view_, std::move(before_), [this](std::int64_t paintedNs) {
            QTimer::singleShot(0, this, [this, ms = Ms(clickNs_, paintedNs)] { Painted(ms); });
        });
    }

    void Painted(double ms) {
        watch_.reset();
        ++shown_;
        PrintLine("show" + std::to_string(shown_) + " " + std::to_string(ms));
        if (shown_ == 1)
            PrintLine("view " + std::to_string(view_->width()) + "x" + std::to_string(view_->height()));
        if (options_.pages.isEmpty()) {
            QTimer::singleShot(kSettleMs, this, [this] { NextStep(); });
            return;
        }
#ifdef QUILLFOX_BENCH_WRITES_PAGES
        // Written after the measure; the settling wait starts once the page is written.
        waitingFor = "the page's text";
        static_cast<QWebEngineView*>(view_)->page()->toHtml([this](const QString& html) {
            QFile file(options_.pages + QStringLiteral("/%1.html").arg(shown_));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                Fail("cannot write a page");
            file.write(html.toUtf8());
            QTimer::singleShot(kSettleMs, this, [this] { NextStep(); });
        });
#else
        Fail("only shown_window_capture writes pages");
#endif
    }

    QWidget* form_;
    Options options_;
    QTreeWidget* list_ = nullptr;
    QAbstractButton* showButton_ = nullptr;
    std::int64_t shownNs_ = 0;
    bool listed_ = false;
    int shown_ = 0;
    QWidget* view_ = nullptr;
    std::unique_ptr<PaintedPage> watch_;
    // From the Show click until the description window's view is found.
    bool awaitingView_ = false;
    QImage before_;
    std::int64_t clickNs_ = 0;
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--captions" && i + 1 < argc)
            options.captions = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--pages" && i + 1 < argc)
            options.pages = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--shows" && i + 1 < argc)
            options.shows = std::atoi(argv[++i]);
        else if (arg == "--exit")
            options.exit = true;
        else
            Fail("usage: shown_window_bench [--captions FILE] [--pages DIR] [--shows N] [--exit]");
    }
    return options;
}

} // namespace

// The steps of the program's entry, in its order, with the settings file written first.
int main(int argc, char** argv) {
    const Options options = ReadOptions(argc, argv);
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    // Not a first run (no About page), no proxy to detect, the first topic chosen.
    const std::string settingsFile =
        quillfox::SettingsFilePath(QCoreApplication::applicationFilePath().toStdString());
    if (settingsFile.empty())
        Fail("no settings folder");
    if (!std::ifstream(settingsFile)) {
        std::ofstream(settingsFile, std::ios::binary)
            << "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=0\n";
        // Written whole, as an earlier run's exit leaves the file: the exit then saves what the
        // file already holds, as at most exits.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const quillfox::TOutcome saved = quillfox::SaveSettings(
            settingsFile, quillfox::LoadSettings(settingsFile, {}, {screen.width(), screen.height()}));
        if (!saved.Ok)
            Fail(saved.Message.c_str());
    }

    quillfox::SingleInstance instance;
    if (instance.Start() != quillfox::SingleInstance::Role::First)
        Fail("another instance is running");
    QTimer::singleShot(
        60000, [] { Fail(("the steps did not end within a minute, waiting for " + waitingFor).c_str()); });
    quillfox::TMainForm form;
    QObject::connect(&instance, &quillfox::SingleInstance::openRequested, &form,
                     &quillfox::TMainForm::OpenRequested);
    Steps steps(&form, options);
    form.Start();
    quillfox::bench::CutStartWait(form);
    return QApplication::exec();
}
