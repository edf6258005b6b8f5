/*
 * Moves a thin outline window from one screen rectangle to another and then runs a callback. Run
 * keeps the destination and the callback and starts the animation, whose value changes drive Step
 * and whose end drives Finish. Finish hides the outline and runs the callback; a run without two
 * usable rectangles goes straight there.
 */
#include "shell/tray_animation.h"

#include "controls/window_colors.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace quillfox {

namespace {

// A transparent, frameless top-level window that draws only a rectangle's border.
class OutlineWindow final : public QWidget {
public:
    OutlineWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
        setObjectName("TrayAnimationOutline");
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(kTitleBarColor, 2));
        // The 2 pixel pen is centred on the path, so an inset of 1 keeps the whole stroke inside
        // the window.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

constexpr int kDurationMs = 220;

} // namespace

TrayAnimation::TrayAnimation(QObject* parent) : QObject(parent) {
    animation_ = new QVariantAnimation(this);
    animation_->setObjectName(QStringLiteral("TrayFlight"));
    animation_->setDuration(kDurationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { Step(value.toReal()); });
    connect(animation_, &QVariantAnimation::finished, this, &TrayAnimation::Finish);
}

// The outline has no parent widget to delete it; it is null when no flight ever started.
TrayAnimation::~TrayAnimation() { delete outline_; }

bool TrayAnimation::IsRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void TrayAnimation::Run(const QRect& from, std::function<QRect()> to, std::function<void()> done) {
    if (IsRunning()) {
        // stop() before the end emits no finished(), so Finish is called by hand to run the
        // earlier callback.
        animation_->stop();
        Finish();
    }
    done_ = std::move(done);
    const QRect target = to ? to() : QRect();
    if (!from.isValid() || from.isEmpty() || !target.isValid() || target.isEmpty()) {
        Finish();
        return;
    }
    from_ = from;
    to_ = std::move(to);
    if (outline_ == nullptr)
        outline_ = new OutlineWindow;
    outline_->setGeometry(from);
    outline_->show();
    animation_->start();
}

void TrayAnimation::Step(qreal progress) {
    if (outline_ == nullptr || !to_)
        return;
    const QRect to = to_();
    if (!to.isValid() || to.isEmpty())
        return;
    // Each edge moves by itself, so the size changes too: at 0.5, left 100 to 900 gives 500 and
    // right 499 to 923 gives 711.
    const auto between = [progress](int a, int b) { return a + qRound((b - a) * progress); };
    outline_->setGeometry(
        QRect(QPoint(between(from_.left(), to.left()), between(from_.top(), to.top())),
              QPoint(between(from_.right(), to.right()), between(from_.bottom(), to.bottom()))));
}

void TrayAnimation::Finish() {
    if (outline_ != nullptr)
        outline_->hide();
    to_ = nullptr;
    // Emptied before the call, so that a callback that starts another Run does not lose the new
    // one's callback.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done)
        done();
}

} // namespace quillfox
