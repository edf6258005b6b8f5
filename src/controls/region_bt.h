#pragma once

#include "controls/region_bt_core.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>

namespace quillfox {

// A 24-bit copy of a Qt image (any format; alpha is dropped).
PixelBuffer24 ToPixelBuffer(const QImage& image);

// A button drawn entirely from images: the blue pixels of its mask image are where it reacts
// to the mouse, the blue pixels of its clip image are where it paints. Over that hot region it
// can show the hand cursor and its hint. It follows the pointer through the window system's
// move, enter and leave events only: it never reads or moves the pointer itself, which a Wayland
// client cannot do. It takes
// the focus by Tab, shows a focus mark then, and Space or Enter click it; screen readers see a
// button with the accessible name and description the owner gives it, which they can press.
class TRegionBt : public QWidget {
    Q_OBJECT

public:
    explicit TRegionBt(QWidget* parent = nullptr);
    ~TRegionBt() override;

    QSize sizeHint() const override { return {core_.Width(), core_.Height()}; }

    // The key colour of the mask and clip images (pure blue by default).
    QColor RegionColor() const;
    void SetRegionColor(const QColor& value);

    bool ShowHotHint() const { return core_.ShowHotHint(); }
    // Shows the button's tool tip only while the pointer is over the hot region.
    void SetShowHotHint(bool value);
    bool CursorHotHand() const { return core_.CursorHotHand(); }
    // Shows the hand cursor only while the pointer is over the hot region.
    void SetCursorHotHand(bool value);

    const TBitmaps& Images() const { return core_.Images(); }
    // Copies the images; the button takes the size of the mask image. `highResolution` may hold,
    // by kind, pictures drawn at twice the size for high-density screens.
    void SetImages(const TBitmaps& images, const std::array<QImage, 7>& highResolution = {});

    // Shows the image of a state (biNormal ... biDisable) when it exists.
    bool SetState(int kind);
    int State() const { return core_.State(); }
    bool Hot() const { return core_.Hot(); }
    // Whether the tool tip may show now (the platform's ShowHint).
    bool HintEnabled() const { return showHint_; }
    const RegionBtCore& Core() const { return core_; }
    // The hot region in the button's own coordinates.
    QRegion HotRegion() const;

    // Clicks the button as the keyboard and screen readers do: OnClick, when it is enabled.
    void Click();

Q_SIGNALS:
    void OnClick();
    void OnMouseEnterHot();
    void OnMouseLeaveHot();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Apply(const RegionBtActions& actions);
    void SyncBounds();
    void RebuildClip();
    // A region of the core in this widget's coordinates; empty when there is none.
    QRegion WidgetRegion(const std::optional<PixelRegion>& region) const;

    RegionBtCore core_;
    QRegion clip_;
    bool showHint_ = true;
    std::array<QImage, 7> highResolution_;
};

} // namespace quillfox
