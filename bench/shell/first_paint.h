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

// Cuts the main window's deliberate half-second wait before it shows to nothing, so that only
// the work of starting is measured. Call it right after the window's Start().
inline void CutStartWait(QWidget& form) {
    // Runs after the deferred startup, which has started the wait by then.
    QTimer::singleShot(0, &form, [&form] {
        auto* startTimer = form.findChild<QTimer*>(QStringLiteral("StartTimer"));
        if (startTimer != nullptr && startTimer->isActive())
            startTimer->setInterval(0);
    });
}

} // namespace quillfox::bench
