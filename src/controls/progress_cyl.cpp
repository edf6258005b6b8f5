/*
 * Shows a bevelled progress bar with text as a Qt widget. core_ holds the figures and shades the
 * pixels, while the widget keeps the colours as requested, the text and its effect. Setters that
 * concern the bar pass their value to core_, and Apply turns the ProgressUpdate it returns into a
 * signal and a scheduled repaint. paintEvent then has RenderFrame fetch the pixels from core_, fit
 * them to the screen's ratio and add the text through DrawText. core_ learns the widget's size
 * only from ResizeBar once construction is over, so SyncSize must run before work that depends on
 * it.
 */
#include "controls/progress_cyl.h"

#include "common/gradient_image.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillfox {

TProgressCyl::TProgressCyl(QWidget* parent) : QWidget(parent) {
    // The bar paints every pixel of its area itself: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(150, 22);
    QFont barFont(QStringLiteral("Arial"), 9);
    barFont.setBold(true);
    setFont(barFont);

    PrepareTextEffect();
    RefreshColors();
    core_.SetCylinderEffect(ceMaximum);
    core_.Resize(width(), height());
    // Until this is set, SyncSize, resizeEvent and paintEvent leave core_ alone, so they cannot
    // act on it before it has its colours and first size.
    ready_ = true;
}

TProgressCyl::~TProgressCyl() = default;

// The signal is emitted inside the setter's call, while update() only schedules a paint, so
// several changes in a row can share one repaint.
void TProgressCyl::Apply(const ProgressUpdate& update) {
    if (update.progressDone)
        Q_EMIT OnProgressDone();
    if (update.repaint)
        this->update();
}

// The bevel, orientation, range and position setters and RenderFrame call this before they use
// core_.
void TProgressCyl::SyncSize() {
    // A hidden widget learns of a new size only when it is shown; the figures must be right
    // before that too.
    if (ready_ && (core_.Width() != width() || core_.Height() != height()))
        ResizeBar();
}

void TProgressCyl::ResizeBar() {
    const ProgressUpdate update = core_.Resize(width(), height());
    // Only an existing mask is replaced, since its presence means that inverted text is shown.
    if (update.repaint && textMask_)
        textMask_ = QImage(width(), height(), QImage::Format_RGB32);
    Apply(update);
}

// A colour given as a palette role is looked up at the moment of the call, so core_ holds a fixed
// value that goes stale when the palette changes.
RgbColor TProgressCyl::Resolve(const ControlColor& color) const {
    return ToRgbColor(color.Resolve(palette()));
}

RgbColor TProgressCyl::FillColor() const {
    const RgbColor fill = Resolve(foreColor_);
    const RgbColor empty = Resolve(backColor_);
    // The widest gap of the three channels counts, so a clear difference in one of them is enough
    // to keep the chosen fill. White (255) on #EFEFEF (239) gives 16.
    const int difference = std::max({std::abs(fill.red - empty.red), std::abs(fill.green - empty.green),
                                     std::abs(fill.blue - empty.blue)});
    // The default white fill on a light button face (#EFEFEF on many desktops) can hardly be
    // told from the empty part; the desktop's highlight colour is used for the fill then.
    if (difference < kLeastFillContrast)
        return ToRgbColor(palette().color(QPalette::Highlight));
    return fill;
}

// Sends the colours to core_ again and gathers the answers, so that one Apply covers them; the
// bevel colour goes through its own setter, which applies its update itself.
void TProgressCyl::RefreshColors() {
    ProgressUpdate update;
    update |= core_.SetColor(Resolve(color_));
    update |= core_.SetForeColor(FillColor());
    update |= core_.SetForeLineColor(Resolve(foreLineColor_));
    update |= core_.SetBackColor(Resolve(backColor_));
    update |= core_.SetBackBorderColor(Resolve(backBorderColor_));
    SetBevelColor(bevelColor_);
    Apply(update);
}

// --- Colours -----------------------------------------------------------------------------------

void TProgressCyl::SetBackBorderColor(const ControlColor& value) {
    backBorderColor_ = value;
    Apply(core_.SetBackBorderColor(Resolve(value)));
}

void TProgressCyl::SetBackColor(const ControlColor& value) {
    backColor_ = value;
    // The fill depends on its contrast with this colour, so it is worked out again: a new
    // background can bring the highlight colour in or restore the requested fill.
    ProgressUpdate update = core_.SetBackColor(Resolve(value));
    update |= core_.SetForeColor(FillColor());
    Apply(update);
}

void TProgressCyl::SetBevelColor(const ControlColor& value) {
    bevelColor_ = value;
    // Stays empty for a colour that is not the button face; core_ then receives the resolved
    // colour alone.
    std::optional<BevelPalette> system;
    if (value.Role() == QPalette::Button) {
        // The desktop's own bevel colours belong to its button face.
        const QPalette& p = palette();
        system = BevelPalette{ToRgbColor(p.color(QPalette::Light)), ToRgbColor(p.color(QPalette::Dark)),
                              ToRgbColor(p.color(QPalette::Midlight)), ToRgbColor(p.color(QPalette::Shadow))};
    }
    Apply(core_.SetBevelColor(Resolve(value), system));
}

void TProgressCyl::SetColor(const ControlColor& value) {
    color_ = value;
    Apply(core_.SetColor(Resolve(value)));
}

void TProgressCyl::SetFontShadowColor(const ControlColor& value) {
    // core_ does not know the text colours, so the repaint is requested here rather than through
    // Apply.
    const bool changed = !(value == fontShadowColor_);
    fontShadowColor_ = value;
    if (changed)
        update();
}

void TProgressCyl::SetForeColor(const ControlColor& value) {
    // The requested colour is kept even when FillColor replaces it, so that it can return once the
    // contrast is sufficient.
    foreColor_ = value;
    Apply(core_.SetForeColor(FillColor()));
}

void TProgressCyl::SetForeLineColor(const ControlColor& value) {
    foreLineColor_ = value;
    Apply(core_.SetForeLineColor(Resolve(value)));
}

void TProgressCyl::SetFontColor(const QColor& value) {
    if (value == fontColor_)
        return;
    fontColor_ = value;
    update();
}

void TProgressCyl::SetBackStyle(const TPCColorStyle& value) { Apply(core_.SetBackStyle(value)); }

void TProgressCyl::SetForeStyle(const TPCColorStyle& value) { Apply(core_.SetForeStyle(value)); }

// --- Bevels, effects, orientation --------------------------------------------------------------

void TProgressCyl::SetBevelInner(TBevelCut value) {
    SyncSize();
    Apply(core_.SetBevelInner(value));
}

void TProgressCyl::SetBevelOuter(TBevelCut value) {
    SyncSize();
    Apply(core_.SetBevelOuter(value));
}

void TProgressCyl::SetBevelWidth(int value) {
    SyncSize();
    Apply(core_.SetBevelWidth(value));
}

void TProgressCyl::SetBorderWidth(int value) {
    SyncSize();
    Apply(core_.SetBorderWidth(value));
}

void TProgressCyl::SetCylinderEffect(TCylinderEffect value) {
    SyncSize();
    Apply(core_.SetCylinderEffect(value));
}

void TProgressCyl::SetFontEffect(TFontEffect value) {
    if (value == fontEffect_ || value > feShadowBottomRight)
        return;
    fontEffect_ = value;
    // The mask and the shadow offset are derived from the effect and must match it before the next
    // paint.
    PrepareTextEffect();
    update();
}

void TProgressCyl::SetFontOrientation(TFontOrientation value) {
    if (value == fontOrientation_ || value > foBottomToTop)
        return;
    fontOrientation_ = value;
    PrepareTextEffect();
    update();
}

void TProgressCyl::SetOrientation(TProgressBarOrientation value) {
    if (value == core_.Orientation())
        return;
    SyncSize();
    // Turning the bar also resets the text direction, so a caller who wants another one must call
    // SetFontOrientation afterwards.
    fontOrientation_ = value == pbVertical ? foBottomToTop : foLeftToRight;
    ProgressUpdate update = core_.SetOrientation(value);
    // The text direction may have changed too, so a repaint is due whatever core_ reports.
    update.repaint = true;
    Apply(update);
}

void TProgressCyl::PrepareTextEffect() {
    // The mask of the inverted text exists exactly while that text is shown.
    if (showText_ && fontEffect_ == feInvert) {
        // This size is in logical pixels; on a scaled screen DrawText replaces the mask with one
        // of the frame's size.
        textMask_ = QImage(width(), height(), QImage::Format_RGB32);
    } else {
        textMask_.reset();
    }
    // The offset is used for both x and y: -1 moves the shadow up and left, 1 down and right.
    shadowOffset_ = fontEffect_ == feShadowTopLeft ? -1 : (fontEffect_ == feShadowBottomRight ? 1 : 0);
}

// --- Range and position ------------------------------------------------------------------------

void TProgressCyl::SetMin(std::int32_t value) {
    SyncSize();
    Apply(core_.SetMin(value));
}

void TProgressCyl::SetMax(std::int32_t value) {
    SyncSize();
    Apply(core_.SetMax(value));
}

void TProgressCyl::SetPosition(std::int32_t value) {
    SyncSize();
    Apply(core_.SetPosition(value));
}

// --- Text --------------------------------------------------------------------------------------

void TProgressCyl::SetShowText(bool value) {
    if (value == showText_)
        return;
    showText_ = value;
    PrepareTextEffect();
    update();
}

void TProgressCyl::SetText(const QString& value) {
    if (value == text_)
        return;
    text_ = value;
    update();
}

void TProgressCyl::SetTextDone(const QString& value) {
    if (value == textDone_)
        return;
    textDone_ = value;
    update();
}

QString TProgressCyl::DisplayedText() const {
    // Both texts are handed over and core_ makes the shown one from them; they travel as UTF-8 in
    // each direction.
    return QString::fromUtf8(core_.ProgressText(text_.toStdString(), textDone_.toStdString()));
}

void TProgressCyl::DrawText(QImage& frame) {
    const QString text = DisplayedText();
    const QFontMetrics metrics(font());
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    // The width and height are those of the unrotated text; the orientation tells core_ how it
    // will be turned.
    const TextPlacement at = core_.PlaceText(fontOrientation_, tw, th);

    const auto draw = [&](QPainter& painter, int offset, const QColor& color) {
        // Saving and restoring keeps the shadow's shift and rotation from adding to those of the
        // text drawn next. The clip is set before the translation, so it stays in widget
        // coordinates.
        painter.save();
        painter.setClipRect(0, 0, width(), height());
        painter.translate(at.x + offset, at.y + offset);
        if (fontOrientation_ == foTopToBottom)
            painter.rotate(90);
        else if (fontOrientation_ == foBottomToTop)
            painter.rotate(-90);
        painter.setPen(color);
        // drawText expects the baseline, so moving down by the ascent puts the top of the text at
        // the translated origin.
        painter.drawText(QPointF(0, metrics.ascent()), text);
        painter.restore();
    };

    if (fontEffect_ != feInvert) {
        QPainter painter(&frame);
        painter.setFont(font());
        // The shadow goes first so that the text covers it where they overlap.
        if (fontEffect_ != feNone)
            draw(painter, shadowOffset_, fontShadowColor_.Resolve(palette()));
        draw(painter, 0, fontColor_);
        return;
    }

    // Inverted text: white text on a black mask, combined into the picture by exclusive-or.
    if (!textMask_ || textMask_->size() != frame.size())
        textMask_ = QImage(frame.size(), QImage::Format_RGB32);
    // With the same ratio as the frame, the same logical coordinates reach the same device pixels
    // in both images.
    textMask_->setDevicePixelRatio(frame.devicePixelRatio());
    textMask_->fill(Qt::black);
    {
        // Without anti-aliasing every text pixel inverts fully, so the text stays crisp.
        QPainter maskPainter(&*textMask_);
        QFont crisp = font();
        crisp.setStyleStrategy(QFont::NoAntialias);
        maskPainter.setFont(crisp);
        draw(maskPainter, 0, Qt::white);
    }
    // The mask painter's scope has ended, so its drawing is complete before the pixels are read.
    // Height and width count device pixels here.
    for (int y = 0; y < frame.height(); ++y) {
        auto* target = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const auto* mask = reinterpret_cast<const QRgb*>(textMask_->constScanLine(y));
        // White flips the three colour channels and black leaves them: 0x204060 becomes 0xDFBF9F.
        // The constant keeps the top byte of the pixel out of the change.
        for (int x = 0; x < frame.width(); ++x)
            target[x] ^= mask[x] & 0x00FFFFFFU;
    }
}

// --- Painting and events -----------------------------------------------------------------------

QImage TProgressCyl::RenderFrame(qreal devicePixelRatio) {
    SyncSize();
    if (!core_.Render(buffer_))
        return {};
    // The line length is given because the rows are packed: a width of 150 takes 450 bytes, while
    // QImage would otherwise assume rows padded to 452. The conversion makes the frame independent
    // of buffer_ and gives DrawText the 32-bit pixels it combines.
    QImage frame =
        QImage(buffer_.bytes.data(), buffer_.width, buffer_.height, buffer_.width * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGB32);
    // At a ratio of 1.25 a picture of 150 by 22 becomes 188 by 28, as 187.5 and 27.5 are rounded
    // up.
    if (devicePixelRatio != 1.0) {
        // Shading and bevels are exact pixel figures: scale them without smoothing, then draw
        // the text at the screen's own resolution.
        const QSize device(static_cast<int>(std::lround(buffer_.width * devicePixelRatio)),
                           static_cast<int>(std::lround(buffer_.height * devicePixelRatio)));
        frame = frame.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Marks the enlarged picture as the same logical size, so text placement and paintEvent go
        // on using widget coordinates.
        frame.setDevicePixelRatio(devicePixelRatio);
    }
    if (showText_)
        DrawText(frame);
    return frame;
}

void TProgressCyl::paintEvent(QPaintEvent* /*event*/) {
    if (!ready_)
        return;
    const QImage frame = RenderFrame(devicePixelRatioF());
    // A null frame means that core_ had nothing to render, so there is nothing to draw.
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frame);
}

void TProgressCyl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ready_)
        ResizeBar();
}

void TProgressCyl::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    Q_EMIT OnMouseEnter();
    update();
}

void TProgressCyl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Q_EMIT OnMouseLeave();
    update();
}

void TProgressCyl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours given as palette roles, and the fill chosen by contrast, have to be resolved against
    // the new palette.
    if (event->type() == QEvent::PaletteChange)
        RefreshColors();
}

} // namespace quillfox
