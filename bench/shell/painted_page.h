#pragma once

// When a web view has painted the page it is loading, by one rule for the program's harness
// (shown_window_bench) and the bare one (bare_steps_bench):
//
//   the view's loadFinished(true) has come, and the view's pixels on the screen are no plain
//   fill and differ from what the view showed before the load; the time is that of the later
//   of the two: the load's end, or the paint of the engine's render widget (a widget inside
//   the view) that put the page on the screen.
//
// The engine's load usually ends before its frame with the page reaches the widget (the first
// paint after loadFinished still shows the frame before), so the load alone does not say the
// page is seen; now and then the frame comes first. The screen is read once the paint has been
// flushed to it (a zero timer) and takes a few milliseconds, alike on both sides.
//
// The view is any QWebEngineView, reached through Qt's meta-objects: the program's harness does
// not link the engine, which the program loads with its first description window.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace quillfox::bench {

// How long a page or window is left to settle before the next step, alike on both sides.
inline constexpr int kSettleMs = 1500;

inline double Ms(std::int64_t fromNs, std::int64_t toNs) { return static_cast<double>(toNs - fromNs) / 1e6; }

inline void PrintLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

inline std::int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The view's pixels as the screen holds them; a null image while the view is not shown.
inline QImage ViewOnScreen(QWidget* view) {
    if (!view->isVisible() || view->window()->windowHandle() == nullptr)
        return {};
    const QPoint place = view->mapTo(view->window(), QPoint(0, 0));
    QScreen* screen = view->window()->windowHandle()->screen();
    return screen->grabWindow(view->window()->winId(), place.x(), place.y(), view->width(), view->height())
        .toImage();
}

inline bool PlainFill(const QImage& image) {
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Watches one load of `view`: `painted` gets the steady-clock time of the paint that showed it.
// Made before the event loop runs again after the load was asked for; `before` is what the view
// showed on the screen before the load (ViewOnScreen), null for a view not shown before.
class PaintedPage : public QObject {
    Q_OBJECT

public:
    PaintedPage(QWidget* view, QImage before, std::function<void(std::int64_t)> painted)
        : view_(view), painted_(std::move(painted)), before_(std::move(before)) {
        connect(view, SIGNAL(loadFinished(bool)), this, SLOT(LoadFinished(bool)));
        qApp->installEventFilter(this);
    }

private Q_SLOTS:
    void LoadFinished(bool ok) {
        if (!ok || loaded_)
            return;
        // The page's frame may have reached the screen before the load ended.
        loaded_ = true;
        Check(SteadyNowNs());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && loaded_ && !done_ && watched != view_ &&
            watched->isWidgetType() && view_->isAncestorOf(static_cast<QWidget*>(watched)))
            Check(SteadyNowNs());
        return false;
    }

private:
    // Looks at the screen once what was painted up to `ns` has been flushed to it. Checks that
    // run after further paints keep the last paint's time.
    void Check(std::int64_t ns) {
        lastNs_ = ns;
        QTimer::singleShot(0, this, [this] {
            if (done_ || view_.isNull())
                return;
            const QImage now = ViewOnScreen(view_);
            if (PlainFill(now) || now == before_)
                return;
            done_ = true;
            qApp->removeEventFilter(this);
            painted_(lastNs_);
        });
    }

private:
    QPointer<QWidget> view_;
    std::function<void(std::int64_t)> painted_;
    QImage before_;
    std::int64_t lastNs_ = 0;
    bool loaded_ = false;
    bool done_ = false;
};

} // namespace quillfox::bench
