#include "controls/title_bar.h"

#include "common/gradient_image.h"
#include "common/message_box.h"
#include "common/window_system.h"
#include "controls/accessible_roles.h"
#include "controls/region_bt.h"
#include "controls/region_bt_pictures.h"
#include "controls/window_colors.h"
#include "controls/window_font.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quillfox {

TTitleBar::TTitleBar(const QString& caption, QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("TopPanel"));
    FillBackground(this, kTitleBarColor);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("TopImage"));
    image_->setGeometry(1, 1, 150, 18);
    PaintGradient(kTitleGradientCorner, kTitleBarColor, image_);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("CaptionLabel"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->setFont(WindowCaptionFont());
    QPalette captionPalette = caption_->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    caption_->setPalette(captionPalette);
    caption_->move(6, 3);
    caption_->adjustSize();
    setAccessibleName(tr("Title bar"));
    setGeometry(0, 0, window != nullptr ? window->width() : 0, Height);
    if (window != nullptr) {
        window->setProperty(kOwnTitleBarHeightProperty, Height);
        // A borderless window with a title bar of its own is a window to screen readers too.
        UseWindowRole(window);
    }
}

TTitleBar::~TTitleBar() = default;

QString TTitleBar::Caption() const { return caption_->text(); }

void TTitleBar::SetCaption(const QString& caption) {
    caption_->setText(caption);
    caption_->adjustSize();
}

TRegionBt* TTitleBar::AddButton(const char* objectName, const RegionButtonPictures& pictures,
                                const QString& hint) {
    auto* button = new TRegionBt(this);
    button->setObjectName(QString::fromLatin1(objectName));
    UsePictures(button, pictures);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
    button->SetShowHotHint(true);
    button->SetCursorHotHand(true);
    buttons_.push_back(button);
    PlaceButtons();
    return button;
}

void TTitleBar::PlaceButtons() {
    // One pixel from the right and the top edge, side by side towards the left.
    int right = width() - 1;
    for (TRegionBt* button : buttons_) {
        right -= button->width();
        button->move(right, 1);
    }
}

void TTitleBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceButtons();
}

void TTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    movingByHand_ = false;
    pressAt_ = event->globalPosition().toPoint();
    event->accept();
}

void TTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || (event->buttons() & Qt::LeftButton) == 0) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint at = event->globalPosition().toPoint();
    QWidget* owner = window();
    if (movingByHand_) {
        owner->move(at - grabOffset_);
        return;
    }
    if ((at - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Where the program places its windows (X11) it moves the window itself, so that the point
    // grabbed stays under the pointer: a window manager asked to move it would start from
    // where the pointer is now, the drag distance away, and the window would trail the pointer
    // by that much. Elsewhere (Wayland) the compositor moves it; the press is then its own and
    // this bar sees no more of it.
    grabOffset_ = pressAt_ - owner->pos();
    QWindow* handle = owner->windowHandle();
    if (!ProgramPlacesWindows() && handle != nullptr && handle->startSystemMove()) {
        EndDrag();
        return;
    }
    owner->move(at - grabOffset_);
    movingByHand_ = true;
}

void TTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        EndDrag();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void TTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    EndDrag();
    event->accept();
    Q_EMIT DoubleClicked();
}

void TTitleBar::EndDrag() {
    pressed_ = false;
    movingByHand_ = false;
}

TResizeGrip::TResizeGrip(QIcon picture, QWidget* parent) : QLabel(parent), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("ResizeImage"));
    setCursor(Qt::SizeFDiagCursor);
    setToolTip(tr("Resize window"));
    setAccessibleName(tr("Resize window"));
    resize(Size, Size);
    ShowPicture();
}

TResizeGrip::~TResizeGrip() = default;

void TResizeGrip::ShowPicture() {
    // Drawn for the screen's pixel density, which is known once the window is shown.
    setPixmap(picture_.pixmap(QSize(Size, Size), devicePixelRatioF()));
}

void TResizeGrip::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    ShowPicture();
}

void TResizeGrip::mousePressEvent(QMouseEvent* event) {
    resizing_ = true;
    event->accept();
}

void TResizeGrip::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!resizing_)
        return;
    QWidget* owner = window();
    const QPoint corner = owner->mapFromGlobal(event->globalPosition().toPoint());
    owner->resize(std::max(corner.x(), owner->minimumWidth()), std::max(corner.y(), owner->minimumHeight()));
}

void TResizeGrip::mouseReleaseEvent(QMouseEvent* event) {
    resizing_ = false;
    event->accept();
}

void AddCloseShortcuts(QWidget* window, std::function<bool()> escapeFirst) {
    auto* closeKeys = new QShortcut(QKeySequence(QKeySequence::Close), window);
    closeKeys->setContext(Qt::WindowShortcut);
    QObject::connect(closeKeys, &QShortcut::activated, window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window, escapeFirst = std::move(escapeFirst)] {
        if (escapeFirst && escapeFirst())
            return;
        window->close();
    });
}

} // namespace quillfox
