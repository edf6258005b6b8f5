// Starts either the reader's main window the way the program starts it or a bare Qt Widgets
// window of the same size, and ends the process as soon as the window has painted itself on
// the screen, printing the resident memory at that moment:
//   start_window_bench program|bare   ->  "<mode> rss <KiB>"
// The time from start to visible window is the whole process, measured from outside
// (bench/shell/run_start.sh runs hyperfine on both).
//
// The program waits half a second on purpose before it shows its window; here that wait is
// cut to nothing, so only the work of starting is compared.

#include "shell/application_setup.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Ends the process right after the window's first paint has been handled: what comes after
// (teardown) is not part of starting.
class EndAfterFirstPaint : public QObject {
public:
    EndAfterFirstPaint(const char* mode, QWidget* window) : mode_(mode), window_(window) {
        qApp->installEventFilter(this);
    }

protected:
    // The window itself may be covered by its children: any paint inside it counts.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !ending_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            ending_ = true;
            QTimer::singleShot(0, [this] {
                std::printf("%s rss %ld\n", mode_, ResidentKiB());
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    const char* mode_;
    QWidget* window_;
    bool ending_ = false;
};

int RunBare(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(380, 250);
    EndAfterFirstPaint end("bare", &window);
    window.show();
    return QApplication::exec();
}

// The steps of the program's entry, in its order.
int RunProgram(int argc, char** argv) {
    quillfox::PrepareApplication();
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    quillfox::SingleInstance instance;
    if (instance.Start() != quillfox::SingleInstance::Role::First) {
        std::fprintf(stderr, "another instance is running\n");
        return 1;
    }
    quillfox::TMainForm form;
    QObject::connect(&instance, &quillfox::SingleInstance::openRequested, &form,
                     &quillfox::TMainForm::OpenRequested);
    EndAfterFirstPaint end("program", &form);
    form.Start();
    // Runs after the deferred startup, which has started the half-second wait by then.
    QTimer::singleShot(0, &form, [&form] {
        auto* startTimer = form.findChild<QTimer*>(QStringLiteral("StartTimer"));
        if (startTimer != nullptr && startTimer->isActive())
            startTimer->setInterval(0);
    });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0)
        return RunBare(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "program") == 0)
        return RunProgram(argc, argv);
    std::fprintf(stderr, "usage: start_window_bench program|bare\n");
    return 2;
}
