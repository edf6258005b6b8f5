#include "shell/tray_animation.h"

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
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0x63, 0x6D, 0x82), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

constexpr int kDurationMs = 220;

} // namespace

TrayAnimation::TrayAnimation(QObject* parent) : QObject(parent) {
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kDurationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (outline_ != nullptr)
            outline_->setGeometry(value.toRect());
    });
    connect(animation_, &QVariantAnimation::finished, this, &TrayAnimation::Finish);
}

TrayAnimation::~TrayAnimation() { delete outline_; }

bool TrayAnimation::IsRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void TrayAnimation::Run(const QRect& from, const QRect& to, std::function<void()> done) {
    if (IsRunning()) {
        animation_->stop();
        Finish();
    }
    done_ = std::move(done);
    if (!from.isValid() || !to.isValid() || from.isEmpty() || to.isEmpty()) {
        Finish();
        return;
    }
    if (outline_ == nullptr)
        outline_ = new OutlineWindow;
    outline_->setGeometry(from);
    outline_->show();
    animation_->setStartValue(from);
    animation_->setEndValue(to);
    animation_->start();
}

void TrayAnimation::Finish() {
    if (outline_ != nullptr)
        outline_->hide();
    auto done = std::move(done_);
    done_ = nullptr;
    if (done)
        done();
}

} // namespace quillfox
