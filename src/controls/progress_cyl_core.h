#pragma once

#include "common/color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quillfox {

enum TCylinderEffect : std::uint8_t { ceFlat, ceUltraLow, ceLow, ceMedium, ceHigh, ceMaximum };
enum TFontEffect : std::uint8_t { feNone, feInvert, feShadowTopLeft, feShadowBottomRight };
enum TFontOrientation : std::uint8_t { foLeftToRight, foTopToBottom, foBottomToTop };
enum TProEffect : std::uint8_t { peCustom };
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TProgressBarOrientation : std::uint8_t { pbHorizontal, pbVertical };

// A rectangle with exclusive right and bottom edges.
struct CylRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const CylRect&, const CylRect&) = default;
};

// The seven numbers that turn a base colour into the cylinder's shading. Each setter returns
// whether it accepted the value: equal values are ignored, and so are the values that would make
// a shading formula divide by zero (Intensity 0, RangeRGB 0, LightAngle 0).
class TPCColorStyle {
public:
    std::int32_t IntensityRGB() const { return intensityRgb_; }
    float Intensity() const { return intensity_; }
    float IntensityFactor() const { return intensityFactor_; }
    std::int32_t RangeRGB() const { return rangeRgb_; }
    std::int32_t ColorRGB() const { return colorRgb_; }
    float ColorFactor() const { return colorFactor_; }
    // A divisor that places the line of light: -3 puts it a third of the way in.
    float LightAngle() const { return lightAngle_; }

    bool SetIntensityRGB(std::int32_t value);
    bool SetIntensity(float value);
    bool SetIntensityFactor(float value);
    bool SetRangeRGB(std::int32_t value);
    bool SetColorRGB(std::int32_t value);
    bool SetColorFactor(float value);
    bool SetLightAngle(float value);

    // Copies the seven values one by one through the setters above, in declaration order;
    // returns whether any of them was accepted.
    bool Assign(const TPCColorStyle& other);

    friend bool operator==(const TPCColorStyle&, const TPCColorStyle&) = default;

private:
    std::int32_t intensityRgb_ = 255;
    float intensity_ = 4.0F;
    float intensityFactor_ = -1.0F;
    std::int32_t rangeRgb_ = 255;
    std::int32_t colorRgb_ = 255;
    float colorFactor_ = -1.0F;
    float lightAngle_ = -3.0F;
};

using ColorFactors = std::array<float, 3>;

// The factor of each channel of `color` under `style`:
// ((c * IntensityFactor + IntensityRGB) / Intensity + c) / RangeRGB, kept in single precision.
ColorFactors ComputeColorFactors(RgbColor color, const TPCColorStyle& style);

// One shaded channel value: (m * step * ColorFactor + ColorRGB) * factor, truncated towards zero
// and limited to 0 ... 255.
std::uint8_t ShadeChannel(int distance, float step, const TPCColorStyle& style, float factor);

// The four colours from which the bevels are drawn.
struct BevelPalette {
    RgbColor highlight;
    RgbColor shadow;
    RgbColor light;
    RgbColor darkShadow;
    friend bool operator==(const BevelPalette&, const BevelPalette&) = default;
};

// The palette made from a plain bevel colour: 64 brighter and 64 darker in every channel.
BevelPalette BevelPaletteFrom(RgbColor color);

// What a change asks of the widget that shows the bar.
struct ProgressUpdate {
    bool repaint = false;      // the drawn picture may differ
    bool progressDone = false; // the drawn state changed while Position equals Max
    ProgressUpdate& operator|=(const ProgressUpdate& other) {
        repaint = repaint || other.repaint;
        progressDone = progressDone || other.progressDone;
        return *this;
    }
};

// Where the text starts and how large it is, with (x, y) the top-left corner of the text cell
// before rotation (as the rotated text is laid out).
struct TextPlacement {
    int x = 0;
    int y = 0;
};

// The state and the pixel renderer of the cylinder progress bar, without any window: geometry,
// range and position rules, colour factors, bevels, and the shading written pixel by pixel.
// Colours arrive resolved to RGB; the widget resolves the desktop's colours.
class ProgressCylCore {
public:
    ProgressCylCore();

    // Geometry.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Stores the new size; when the bar is large enough for its bevels, recomputes the
    // geometry and re-applies the position. A size too small for the bevels is ignored until
    // the bar is large enough again.
    ProgressUpdate Resize(int width, int height);
    // Whether the cylinder area is at least one pixel in both directions.
    bool CheckGeometry() const;
    CylRect OuterRect() const { return outerRect_; }
    CylRect BevelRect() const { return bevelRect_; }
    CylRect InnerRect() const { return innerRect_; }
    float RowStep() const { return rowStep_; }
    float ColumnStep() const { return columnStep_; }

    // Bevels: a change that would leave no cylinder area is refused (returns repaint, since
    // the bevel colours are still recomputed, but the old value stays).
    TBevelCut BevelInner() const { return bevelInner_; }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    int BevelWidth() const { return bevelWidth_; }
    int BorderWidth() const { return borderWidth_; }
    ProgressUpdate SetBevelInner(TBevelCut value);
    ProgressUpdate SetBevelOuter(TBevelCut value);
    ProgressUpdate SetBevelWidth(int value);
    ProgressUpdate SetBorderWidth(int value);

    TCylinderEffect CylinderEffect() const { return cylinderEffect_; }
    std::uint8_t Depth() const { return depth_; }
    ProgressUpdate SetCylinderEffect(TCylinderEffect value);

    TProgressBarOrientation Orientation() const { return orientation_; }
    ProgressUpdate SetOrientation(TProgressBarOrientation value);

    // Range and position.
    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    std::int32_t Position() const { return position_; }
    ProgressUpdate SetMin(std::int32_t value);
    ProgressUpdate SetMax(std::int32_t value);
    ProgressUpdate SetPosition(std::int32_t value);
    float InvRange() const { return invRange_; }
    int Percent() const { return percent_; }
    int Extent() const { return extent_; }
    int BarEdge() const { return barEdge_; }

    // Colours. `Color` is the background between the bevels; every setter repaints.
    RgbColor Color() const { return color_; }
    RgbColor ForeColor() const { return foreColor_; }
    RgbColor ForeLineColor() const { return foreLineColor_; }
    RgbColor BackColor() const { return backColor_; }
    RgbColor BackBorderColor() const { return backBorderColor_; }
    RgbColor BevelColor() const { return bevelColor_; }
    ProgressUpdate SetColor(RgbColor value);
    ProgressUpdate SetForeColor(RgbColor value);
    ProgressUpdate SetForeLineColor(RgbColor value);
    ProgressUpdate SetBackColor(RgbColor value);
    ProgressUpdate SetBackBorderColor(RgbColor value);
    // `systemPalette` is the desktop's bevel palette when the bevel colour is the desktop's
    // button face; otherwise the palette is made from `value`.
    ProgressUpdate SetBevelColor(RgbColor value, std::optional<BevelPalette> systemPalette = std::nullopt);

    const TPCColorStyle& ForeStyle() const { return foreStyle_; }
    const TPCColorStyle& BackStyle() const { return backStyle_; }
    ProgressUpdate SetForeStyle(const TPCColorStyle& style);
    ProgressUpdate SetBackStyle(const TPCColorStyle& style);

    const ColorFactors& ForeNorm() const { return foreNorm_; }
    const ColorFactors& BackNorm() const { return backNorm_; }
    const ColorFactors& LineNorm() const { return lineNorm_; }
    const BevelPalette& Palette() const { return palette_; }
    RgbColor InnerTopColor() const { return innerTop_; }
    RgbColor InnerBottomColor() const { return innerBottom_; }
    RgbColor OuterTopColor() const { return outerTop_; }
    RgbColor OuterBottomColor() const { return outerBottom_; }

    TProEffect ProEffect() const { return proEffect_; }
    void SetProEffect(TProEffect value);
    bool Building() const { return building_; }

    // The text shown: TextDone at 100 % when it is not empty, otherwise the percentage
    // followed by `text`.
    std::string ProgressText(const std::string& text, const std::string& textDone) const;

    // Where text of tw x th pixels (measured unrotated) starts for an orientation.
    TextPlacement PlaceText(TFontOrientation orientation, int tw, int th) const;

    // Draws background, cylinder and frames into `buffer`, resized to the bar. Returns false,
    // drawing nothing, while the bar is too small for its bevels.
    bool Render(PixelBuffer24& buffer) const;
    // The cylinder alone (the shaded fill, leading line and empty part) into a buffer of the
    // bar's size.
    void RenderCylinder(PixelBuffer24& buffer) const;

private:
    int A() const { return bevelWidth_ + borderWidth_; }
    int B() const { return borderWidth_ + 2 * bevelWidth_; }
    bool CheckGeometryFor(int bevelWidth, int borderWidth) const;
    void StoreRects();
    ProgressUpdate UpdateGeometry();
    ProgressUpdate UpdateBevelColors();
    void MarkCustom();
    void RefreshNorms();

    int width_ = 150;
    int height_ = 22;
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvLowered;
    int bevelWidth_ = 1;
    int borderWidth_ = 2;
    TCylinderEffect cylinderEffect_ = ceMaximum;
    std::uint8_t depth_ = 255;
    TProgressBarOrientation orientation_ = pbHorizontal;

    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    std::int32_t position_ = 0;
    float invRange_ = 0.01F;
    int percent_ = 0;
    int extent_ = 0;
    int barEdge_ = 0;
    int lastExtent_ = 0;
    int lastPercent_ = 0;

    CylRect outerRect_;
    CylRect bevelRect_;
    CylRect innerRect_;
    float rowStep_ = 0.0F;
    float columnStep_ = 0.0F;

    RgbColor color_{240, 240, 240};
    RgbColor foreColor_{255, 255, 255};
    RgbColor foreLineColor_{0, 120, 215};
    RgbColor backColor_{240, 240, 240};
    RgbColor backBorderColor_{0, 0, 0};
    RgbColor bevelColor_{240, 240, 240};
    TPCColorStyle foreStyle_;
    TPCColorStyle backStyle_;
    ColorFactors foreNorm_{};
    ColorFactors backNorm_{};
    ColorFactors lineNorm_{};
    BevelPalette palette_;
    RgbColor innerTop_;
    RgbColor innerBottom_;
    RgbColor outerTop_;
    RgbColor outerBottom_;

    TProEffect proEffect_ = peCustom;
    bool building_ = true;
};

} // namespace quillfox
