#pragma once

#include "controls/progress_cyl_core.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <optional>

namespace quillfox {

// A colour of a control: either a fixed colour or a role of the desktop's palette, which is
// resolved again whenever the desktop's colours change.
class ControlColor {
public:
    ControlColor(const QColor& color) : color_(color) {}   // NOLINT: implicit on purpose
    ControlColor(Qt::GlobalColor color) : color_(color) {} // NOLINT: implicit on purpose
    static ControlColor System(QPalette::ColorRole role) {
        ControlColor c{QColor()};
        c.role_ = role;
        return c;
    }

    std::optional<QPalette::ColorRole> Role() const { return role_; }
    QColor Resolve(const QPalette& palette) const { return role_ ? palette.color(*role_) : color_; }
    friend bool operator==(const ControlColor&, const ControlColor&) = default;

private:
    QColor color_;
    std::optional<QPalette::ColorRole> role_;
};

// The cylinder progress bar. Every setter validates, stores and schedules a repaint when the
// picture changes. The bar paints every pixel itself from one off-screen picture (no background
// erase), so it does not flicker while the position changes quickly.
class TProgressCyl : public QWidget {
    Q_OBJECT

public:
    explicit TProgressCyl(QWidget* parent = nullptr);
    ~TProgressCyl() override;

    QSize sizeHint() const override { return {150, 22}; }

    // Colours; the defaults follow the desktop (button face, highlight).
    ControlColor BackBorderColor() const { return backBorderColor_; }
    ControlColor BackColor() const { return backColor_; }
    ControlColor BevelColor() const { return bevelColor_; }
    ControlColor Color() const { return color_; }
    ControlColor FontShadowColor() const { return fontShadowColor_; }
    ControlColor ForeColor() const { return foreColor_; }
    // The fill's colour as drawn: ForeColor, or the desktop's highlight where ForeColor would
    // hardly differ from BackColor (no channel differs by kLeastFillContrast or more).
    RgbColor FillColor() const;
    static constexpr int kLeastFillContrast = 40;
    ControlColor ForeLineColor() const { return foreLineColor_; }
    QColor FontColor() const { return fontColor_; }
    void SetBackBorderColor(const ControlColor& value);
    void SetBackColor(const ControlColor& value);
    void SetBevelColor(const ControlColor& value);
    void SetColor(const ControlColor& value);
    void SetFontShadowColor(const ControlColor& value);
    void SetForeColor(const ControlColor& value);
    void SetForeLineColor(const ControlColor& value);
    void SetFontColor(const QColor& value);

    // The shading styles; assigning copies the seven values one by one.
    const TPCColorStyle& BackStyle() const { return core_.BackStyle(); }
    const TPCColorStyle& ForeStyle() const { return core_.ForeStyle(); }
    void SetBackStyle(const TPCColorStyle& value);
    void SetForeStyle(const TPCColorStyle& value);

    TBevelCut BevelInner() const { return core_.BevelInner(); }
    TBevelCut BevelOuter() const { return core_.BevelOuter(); }
    int BevelWidth() const { return core_.BevelWidth(); }
    int BorderWidth() const { return core_.BorderWidth(); }
    void SetBevelInner(TBevelCut value);
    void SetBevelOuter(TBevelCut value);
    // A width that would leave no cylinder area is refused; the old width stays.
    void SetBevelWidth(int value);
    void SetBorderWidth(int value);

    TCylinderEffect CylinderEffect() const { return core_.CylinderEffect(); }
    void SetCylinderEffect(TCylinderEffect value);
    TFontEffect FontEffect() const { return fontEffect_; }
    void SetFontEffect(TFontEffect value);
    TFontOrientation FontOrientation() const { return fontOrientation_; }
    void SetFontOrientation(TFontOrientation value);
    // Changing the orientation also turns the text: bottom to top for a vertical bar.
    TProgressBarOrientation Orientation() const { return core_.Orientation(); }
    void SetOrientation(TProgressBarOrientation value);

    std::int32_t Min() const { return core_.Min(); }
    std::int32_t Max() const { return core_.Max(); }
    std::int32_t Position() const { return core_.Position(); }
    void SetMin(std::int32_t value);
    void SetMax(std::int32_t value);
    // Limited to Min ... Max; repaints only when the fill or the percentage changes.
    void SetPosition(std::int32_t value);
    int Percent() const { return core_.Percent(); }

    TProEffect ProEffect() const { return core_.ProEffect(); }
    void SetProEffect(TProEffect value) { core_.SetProEffect(value); }

    bool ShowText() const { return showText_; }
    void SetShowText(bool value);
    QString Text() const { return text_; }
    void SetText(const QString& value);
    QString TextDone() const { return textDone_; }
    void SetTextDone(const QString& value);
    // The text the bar shows now.
    QString DisplayedText() const;

    // Kept with the window's settings; nothing in the bar depends on them.
    std::int32_t Step() const { return step_; }
    void SetStep(std::int32_t value) { step_ = value; }
    bool StopAtMax() const { return stopAtMax_; }
    void SetStopAtMax(bool value) { stopAtMax_ = value; }

    const ProgressCylCore& Core() const { return core_; }
    // Whether the exclusive-or mask of the inverted text exists (only while ShowText is set
    // with FontEffect feInvert).
    bool HasTextMask() const { return textMask_.has_value(); }

    // The whole picture as the bar paints it, for `devicePixelRatio` device pixels per pixel;
    // a null image while the bar is too small for its bevels.
    QImage RenderFrame(qreal devicePixelRatio = 1.0);

Q_SIGNALS:
    void OnProgressDone();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Apply(const ProgressUpdate& update);
    void SyncSize();
    void ResizeBar();
    RgbColor Resolve(const ControlColor& color) const;

    void RefreshColors();
    void PrepareTextEffect();
    void DrawText(QImage& frame);

    ProgressCylCore core_;
    PixelBuffer24 buffer_;
    std::optional<QImage> textMask_;
    bool ready_ = false;

    ControlColor backBorderColor_{Qt::black};
    ControlColor backColor_ = ControlColor::System(QPalette::Button);
    ControlColor bevelColor_ = ControlColor::System(QPalette::Button);
    ControlColor color_ = ControlColor::System(QPalette::Button);
    ControlColor fontShadowColor_ = ControlColor::System(QPalette::Button);
    ControlColor foreColor_{Qt::white};
    ControlColor foreLineColor_ = ControlColor::System(QPalette::Highlight);
    QColor fontColor_{Qt::black};

    TFontEffect fontEffect_ = feShadowBottomRight;
    TFontOrientation fontOrientation_ = foLeftToRight;
    int shadowOffset_ = 1;
    bool showText_ = true;
    QString text_ = QStringLiteral("%");
    QString textDone_ = QStringLiteral("complete");
    std::int32_t step_ = 1;
    bool stopAtMax_ = true;
};

} // namespace quillfox
