#pragma once

// Ends a benchmark's process as soon as its window has painted itself on the screen, printing
// the resident memory at that moment as "<mode> rss <KiB>". The time from start to visible
// window is the whole process, measured from outside (run_start.sh runs hyperfine).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace quillfox::bench {

inline long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Ends the process right after the window's first paint has been handled: what comes after
// (teardown) is not part of starting. `beforeExit` runs first, after the measure: what a normal
// end would leave as the next start expects it (no stale lock file).
class EndAfterFirstPaint : public QObject {
public:
    EndAfterFirstPaint(const char* mode, QWidget* window, std::function<void()> beforeExit = {})
        : mode_(mode), window_(window), beforeExit_(std::move(beforeExit)) {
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
                if (beforeExit_)
                    beforeExit_();
                ::_exit(0);
            });
        }
        return false;
    }

private:
    const char* mode_;
    QWidget* window_;
    std::function<void()> beforeExit_;
    bool ending_ = false;
};

// Whether the start's half-second wait is kept (QUILLFOX_BENCH_KEEP_START_WAIT set): both sides
// then wait as the program does, so that work the program does during its wait counts only where
// it delays the window. Both waits end on time (a precise timer): a coarse one may be late by a
// twentieth.
inline bool KeepStartWait() { return qEnvironmentVariableIsSet("QUILLFOX_BENCH_KEEP_START_WAIT"); }
constexpr int kStartWaitMs = 500;

// Cuts the main window's deliberate half-second wait before it shows to nothing, so that only
// the work of starting is measured, or, with the wait kept, makes it end on time. Call it right
// after the window's Start().
inline void CutStartWait(QWidget& form) {
    // Runs after the deferred startup, which has started the wait by then.
    QTimer::singleShot(0, &form, [&form] {
        auto* startTimer = form.findChild<QTimer*>(QStringLiteral("StartTimer"));
        if (startTimer == nullptr || !startTimer->isActive())
            return;
        if (!KeepStartWait()) {
            startTimer->setInterval(0);
            return;
        }
        const int remaining = startTimer->remainingTime();
        startTimer->stop();
        startTimer->setTimerType(Qt::PreciseTimer);
        startTimer->start(remaining);
    });
}

// Shows a bare window as the program shows its main window: at once, or after the same wait.
inline void ShowLikeTheProgram(QWidget& window) {
    if (!KeepStartWait()) {
        window.show();
        return;
    }
    QTimer::singleShot(kStartWaitMs, Qt::PreciseTimer, &window, [&window] { window.show(); });
}

} // namespace quillfox::bench
