#include "controls/region_bt.h"

#include "common/gradient_image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace quillfox {

PixelBuffer24 ToPixelBuffer(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    PixelBuffer24 picture(rgb.width(), rgb.height());
    for (int y = 0; y < picture.height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        std::copy(line, line + static_cast<std::ptrdiff_t>(picture.width) * 3,
                  picture.bytes.begin() + static_cast<std::ptrdiff_t>(picture.Offset(0, y)));
    }
    return picture;
}

namespace {

// What screen readers see of a region button: a button they can press.
class RegionButtonAccessible final : public QAccessibleWidget {
public:
    explicit RegionButtonAccessible(TRegionBt* button) : QAccessibleWidget(button, QAccessible::Button) {
        addControllingSignal(QStringLiteral("OnClick()"));
    }

    QStringList actionNames() const override {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction())
            button()->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TRegionBt* button() const { return static_cast<TRegionBt*>(widget()); }
};

QAccessibleInterface* RegionButtonAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TRegionBt::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType())
        return new RegionButtonAccessible(static_cast<TRegionBt*>(object));
    return nullptr;
}

} // namespace

TRegionBt::TRegionBt(QWidget* parent) : QWidget(parent) {
    static const bool accessibleFactoryInstalled = [] {
        QAccessible::installFactory(RegionButtonAccessibleFactory);
        return true;
    }();
    (void)accessibleFactoryInstalled;
    // Reached by Tab; a click with the mouse does not take the focus from where the user types.
    setFocusPolicy(Qt::TabFocus);
    // Mouse moves arrive without a pressed button too, so the hover look can follow the pointer.
    setMouseTracking(true);
    // A press on the button is the button's own: it never reaches the title bar behind it,
    // which would start moving the window instead.
    setAttribute(Qt::WA_NoMousePropagation);
    resize(core_.Width(), core_.Height());
    SyncBounds();
}

TRegionBt::~TRegionBt() = default;

QColor TRegionBt::RegionColor() const {
    const RgbColor key = RgbColor::FromColorRef(core_.RegionColor());
    return QColor(key.red, key.green, key.blue);
}

void TRegionBt::SetRegionColor(const QColor& value) {
    Apply(core_.SetRegionColor(ToRgbColor(value).ToColorRef()));
    RebuildClip();
}

void TRegionBt::SetShowHotHint(bool value) {
    if (value == core_.ShowHotHint())
        return;
    core_.SetShowHotHint(value);
    // Turned on: the hint may show only over the hot region; turned off: no hint at all.
    showHint_ = value && core_.Hot();
    if (!showHint_)
        QToolTip::hideText();
}

void TRegionBt::SetCursorHotHand(bool value) {
    if (value == core_.CursorHotHand())
        return;
    core_.SetCursorHotHand(value);
    if (!value)
        unsetCursor();
}

void TRegionBt::SetImages(const TBitmaps& images, const std::array<QImage, 7>& highResolution) {
    highResolution_ = highResolution;
    core_.SetImages(images);
    resize(core_.Width(), core_.Height());
    SyncBounds();
}

bool TRegionBt::SetState(int kind) {
    if (!core_.SetState(kind))
        return false;
    update();
    return true;
}

QRegion TRegionBt::WidgetRegion(const std::optional<PixelRegion>& region) const {
    QRegion widgetRegion;
    if (region) {
        for (const PixelRegion::Run& run : region->Runs())
            widgetRegion += QRect(run.left - core_.Left(), run.y - core_.Top(), run.right - run.left, 1);
    }
    return widgetRegion;
}

QRegion TRegionBt::HotRegion() const { return WidgetRegion(core_.HotRegion()); }

void TRegionBt::SyncBounds() {
    core_.SetBounds(x(), y(), width(), height());
    RebuildClip();
    update();
}

void TRegionBt::RebuildClip() { clip_ = WidgetRegion(core_.ClipRegion()); }

void TRegionBt::Apply(const RegionBtActions& actions) {
    // The cursor is the button's own: it shows only while the pointer is over the button, so a
    // hand can never stay behind elsewhere in the program.
    if (actions.cursor == RegionBtActions::Cursor::Hand)
        setCursor(Qt::PointingHandCursor);
    else if (actions.cursor == RegionBtActions::Cursor::Default)
        unsetCursor();
    if (actions.hint == RegionBtActions::Hint::On) {
        showHint_ = true;
    } else if (actions.hint == RegionBtActions::Hint::Off) {
        showHint_ = false;
        QToolTip::hideText();
    }
    if (actions.repaint)
        update();
    QPointer<TRegionBt> self(this);
    if (actions.enterHot)
        Q_EMIT OnMouseEnterHot();
    if (self && actions.leaveHot)
        Q_EMIT OnMouseLeaveHot();
}

void TRegionBt::leaveEvent(QEvent* event) {
    // Also when the pointer jumps away so fast that no move reached the button outside its
    // hot region.
    Apply(core_.MouseLeave());
    QWidget::leaveEvent(event);
}

bool TRegionBt::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && (!showHint_ || toolTip().isEmpty())) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TRegionBt::paintEvent(QPaintEvent* /*event*/) {
    const auto& face = core_.Face();
    if (!face || face->width == 0 || face->height == 0)
        return;
    QPainter painter(this);
    if (core_.ClipRegion())
        painter.setClipRegion(clip_);
    const QRect target(0, 0, face->width, face->height);
    const int kind = core_.FaceKind();
    const QImage& sharp = kind > 0 && kind < 7 ? highResolution_[static_cast<std::size_t>(kind)] : QImage();
    if (devicePixelRatioF() > 1.0 && !sharp.isNull())
        painter.drawImage(target, sharp);
    else
        painter.drawImage(target, ToQImage(*face));
    if (hasFocus()) {
        // The focus mark: a dotted frame just inside the painted face.
        painter.setClipping(false);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(clip_.isEmpty() ? rect().adjusted(2, 2, -3, -3)
                                         : clip_.boundingRect().adjusted(2, 2, -3, -3));
    }
}

void TRegionBt::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Pushed only with the left button alone: no other button, no Shift or Control with it.
    const bool leftAlone = event->buttons() == Qt::LeftButton &&
                           (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0;
    Apply(core_.MouseMove(at.x(), at.y(), leftAlone));
    QWidget::mouseMoveEvent(event);
}

void TRegionBt::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Apply(core_.MouseDown(event->button() == Qt::LeftButton, at.x(), at.y()));
    QWidget::mousePressEvent(event);
}

void TRegionBt::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const RegionBtActions actions = core_.MouseUp(event->button() == Qt::LeftButton, at.x(), at.y());
    Apply(actions);
    if (actions.click) {
        // The click may close the window that holds the button.
        QPointer<TRegionBt> self(this);
        Q_EMIT OnClick();
        if (!self)
            return;
        SetState(biOver);
    }
    QWidget::mouseReleaseEvent(event);
}

void TRegionBt::Click() {
    if (isEnabled())
        Q_EMIT OnClick();
}

void TRegionBt::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        Click(); // may close the window that holds the button
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRegionBt::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TRegionBt::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TRegionBt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncBounds();
}

void TRegionBt::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    SyncBounds();
}

void TRegionBt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Apply(core_.SetEnabled(isEnabled()));
}

} // namespace quillfox
