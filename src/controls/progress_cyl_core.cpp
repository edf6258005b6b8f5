/*
 * Holds the state of a progress bar shaped like a cylinder and paints it into a 24-bit pixel
 * buffer, with no use of the widget. Setters store a value, refresh what is derived from it and
 * return whether to repaint. Bevel, border and style changes run through UpdateBevelColors, which
 * ends in UpdateGeometry, which ends in SetPosition, so bevel colours, rectangles, shading steps
 * and the fill edge stay in step. Render only reads that state, and needs a size that Resize has
 * accepted, or it paints nothing.
 */
#include "controls/progress_cyl_core.h"

#include "common/support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quillfox {

namespace {

// A change that must be drawn, besides what it already asks for.
ProgressUpdate Repainted(ProgressUpdate update) {
    // Just this member is set. The result of SetPosition passed in may also say that the maximum
    // is reached, and that must survive.
    update.repaint = true;
    return update;
}

// Depth of the shading for each cylinder effect.
constexpr std::array<std::uint8_t, 6> kDepths{1, 51, 102, 153, 204, 255};

std::uint8_t ClampChannel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Shifts the three channels by the same amount and limits each one separately, so a shift near the
// ends of the range can change the hue: 227 + 64 gives 255, not 291.
RgbColor Offset(RgbColor c, int delta) {
    return {ClampChannel(c.red + delta), ClampChannel(c.green + delta), ClampChannel(c.blue + delta)};
}

// trunc(extent / lightAngle), kept within a range where the counters cannot overflow.
std::int64_t LightStart(int extent, float lightAngle) {
    // A light angle close to zero makes the quotient far too large for a 64-bit integer, so it is
    // limited before the cast. The sign is kept: 18 rows with an angle of -2 start at -9, so the
    // counter passes zero at row 9.
    const double start = std::trunc(static_cast<double>(extent) / static_cast<double>(lightAngle));
    return static_cast<std::int64_t>(std::clamp(start, -1.0e12, 1.0e12));
}

// The counter may be negative; its absolute value is the distance from the point where it is zero,
// so the shading runs symmetrically to both sides of that point. For 18 rows starting at -9 the
// distances go 9, 8, ... 0, ... 8. The limit keeps the value within an int.
RgbColor Shade(const ColorFactors& norm, const TPCColorStyle& style, std::int64_t counter, float step) {
    const int distance = static_cast<int>(std::min<std::int64_t>(std::llabs(counter), 1'000'000'000));
    return {ShadeChannel(distance, step, style, norm[0]), ShadeChannel(distance, step, style, norm[1]),
            ShadeChannel(distance, step, style, norm[2])};
}

// Fills the pixels from fromX up to but not including toX. Clipping matters because the bar edge
// passed in by RenderCylinder is not limited to the buffer. An empty span returns before a pointer
// into the bytes is formed.
void FillRow(PixelBuffer24& buffer, int y, int fromX, int toX, RgbColor c) {
    fromX = std::max(fromX, 0);
    toX = std::min(toX, buffer.width);
    if (y < 0 || y >= buffer.height || fromX >= toX)
        return;
    std::uint8_t* p = buffer.bytes.data() + buffer.Offset(fromX, y);
    for (int x = fromX; x < toX; ++x) {
        *p++ = c.red;
        *p++ = c.green;
        *p++ = c.blue;
    }
}

void FillColumn(PixelBuffer24& buffer, int x, int fromY, int toY, RgbColor c) {
    fromY = std::max(fromY, 0);
    toY = std::min(toY, buffer.height);
    if (x < 0 || x >= buffer.width)
        return;
    for (int y = fromY; y < toY; ++y)
        buffer.SetPixel(x, y, c);
}

// The platform's 3-D frame: for each ring the top and left edges in `top`, the right and
// bottom edges in `bottom` (which also takes the top-right and bottom-left corners).
void Frame3D(PixelBuffer24& buffer, CylRect r, RgbColor top, RgbColor bottom, int width) {
    // Stops early when the rectangle is used up, so a large width cannot paint crossed edges: a 5
    // by 5 rectangle takes at most three rings, of side 5, 3 and 1.
    for (int ring = 0; ring < width && r.left < r.right && r.top < r.bottom; ++ring) {
        FillColumn(buffer, r.left, r.top, r.bottom, top);
        FillRow(buffer, r.top, r.left, r.right - 1, top);
        FillColumn(buffer, r.right - 1, r.top, r.bottom, bottom);
        // Painted last, over the lowest pixel of the left edge, which gives the bottom-left corner
        // its colour. The top row leaves out the last column for the same reason.
        FillRow(buffer, r.bottom - 1, r.left, r.right, bottom);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

// The right and bottom bounds lie just outside the rectangle, as in the other fill helpers, hence
// the - 1 for the last row and column.
void FrameRect(PixelBuffer24& buffer, CylRect r, RgbColor c) {
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    FillRow(buffer, r.top, r.left, r.right, c);
    FillRow(buffer, r.bottom - 1, r.left, r.right, c);
    FillColumn(buffer, r.left, r.top, r.bottom, c);
    FillColumn(buffer, r.right - 1, r.top, r.bottom, c);
}

} // namespace

// --- TPCColorStyle -----------------------------------------------------------------------------

bool TPCColorStyle::SetIntensityRGB(std::int32_t value) {
    if (value == intensityRgb_)
        return false;
    intensityRgb_ = value;
    return true;
}

// Zero is refused because ComputeColorFactors divides by this value. NaN and infinity are refused
// too, as they would spread into the stored factors. A refused value returns false, the same as an
// unchanged one.
bool TPCColorStyle::SetIntensity(float value) {
    if (value == intensity_ || value == 0.0F || !std::isfinite(value))
        return false;
    intensity_ = value;
    return true;
}

bool TPCColorStyle::SetIntensityFactor(float value) {
    if (value == intensityFactor_ || !std::isfinite(value))
        return false;
    intensityFactor_ = value;
    return true;
}

// Zero is refused because this is the final divisor in ComputeColorFactors.
bool TPCColorStyle::SetRangeRGB(std::int32_t value) {
    if (value == rangeRgb_ || value == 0)
        return false;
    rangeRgb_ = value;
    return true;
}

bool TPCColorStyle::SetColorRGB(std::int32_t value) {
    if (value == colorRgb_)
        return false;
    colorRgb_ = value;
    return true;
}

bool TPCColorStyle::SetColorFactor(float value) {
    if (value == colorFactor_ || !std::isfinite(value))
        return false;
    colorFactor_ = value;
    return true;
}

// Zero is refused because LightStart divides by it. A negative angle is valid and moves the zero
// point of the shading into the visible area.
bool TPCColorStyle::SetLightAngle(float value) {
    if (value == lightAngle_ || value == 0.0F || !std::isfinite(value))
        return false;
    lightAngle_ = value;
    return true;
}

bool TPCColorStyle::Assign(const TPCColorStyle& other) {
    bool changed = SetIntensityRGB(other.intensityRgb_);
    // The setter stands to the left of || on purpose: with changed first, the short circuit would
    // skip the remaining setters after the first difference.
    changed = SetIntensity(other.intensity_) || changed;
    changed = SetIntensityFactor(other.intensityFactor_) || changed;
    changed = SetRangeRGB(other.rangeRgb_) || changed;
    changed = SetColorRGB(other.colorRgb_) || changed;
    changed = SetColorFactor(other.colorFactor_) || changed;
    changed = SetLightAngle(other.lightAngle_) || changed;
    return changed;
}

// --- Free helpers ------------------------------------------------------------------------------

ColorFactors ComputeColorFactors(RgbColor color, const TPCColorStyle& style) {
    const auto factor = [&](std::uint8_t channel) {
        const double c = channel;
        const double value = ((c * style.IntensityFactor() + style.IntensityRGB()) / style.Intensity() + c) /
                             static_cast<double>(style.RangeRGB());
        return static_cast<float>(value);
    };
    return {factor(color.red), factor(color.green), factor(color.blue)};
}

// Brightness grows linearly with the distance, then is scaled by the channel's factor and cut to a
// whole number. Example: distance 9, step 2, ColorFactor 1, ColorRGB 100 and factor 0.5 give (18 +
// 100) * 0.5 = 59.
std::uint8_t ShadeChannel(int distance, float step, const TPCColorStyle& style, float factor) {
    const double value =
        (static_cast<double>(distance) * step * style.ColorFactor() + style.ColorRGB()) * factor;
    // NaN (an infinite factor times zero) counts as dark.
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(value);
}

// Derives the four frame colours from one base colour, using just two tones: a grey of 160 gives
// 224 and 96.
BevelPalette BevelPaletteFrom(RgbColor color) {
    const RgbColor high = Offset(color, 64);
    const RgbColor low = Offset(color, -64);
    return {high, low, high, low};
}

// --- ProgressCylCore ---------------------------------------------------------------------------

ProgressCylCore::ProgressCylCore() {
    // The defaults, applied in the order the bar's construction sets them.
    palette_ = {{255, 255, 255}, {160, 160, 160}, {227, 227, 227}, {105, 105, 105}};
    StoreRects();
    RefreshNorms();
    UpdateBevelColors();
    lastExtent_ = 0;
    SetPosition(0);
    // From here on MarkCustom takes effect; until now the defaults could be applied without
    // turning the effect into peCustom.
    building_ = false;
}

// Tells whether at least one pixel remains inside both bevel insets in each direction. Height 22
// with bevel 5 and border 1 fails: the inner inset is 1 + 2 * 5 = 11, and 22 - 22 leaves nothing.
// The sums are 64-bit so that huge widths cannot overflow. The setters call it with a proposed
// width before storing it.
bool ProgressCylCore::CheckGeometryFor(int bevelWidth, int borderWidth) const {
    const std::int64_t a = static_cast<std::int64_t>(bevelWidth) + borderWidth;
    const std::int64_t b = static_cast<std::int64_t>(borderWidth) + 2 * static_cast<std::int64_t>(bevelWidth);
    const std::int64_t w = width_;
    const std::int64_t h = height_;
    return w >= 1 && h >= 1 && w - 2 * a >= 1 && h - 2 * a >= 1 && w - 2 * b >= 1 && h - 2 * b >= 1;
}

bool ProgressCylCore::CheckGeometry() const { return CheckGeometryFor(bevelWidth_, borderWidth_); }

void ProgressCylCore::StoreRects() {
    const int a = A();
    const int b = B();
    outerRect_ = {0, 0, width_, height_};
    bevelRect_ = {a, a, width_ - a, height_ - a};
    innerRect_ = {b, b, width_ - b, height_ - b};
}

ProgressUpdate ProgressCylCore::UpdateGeometry() {
    StoreRects();
    const int b = B();
    // Each step is a whole number: an integer division, stored as a float.
    if (height_ - 2 * b > 0) {
        // The depth is spread over the rows of the cylinder area: depth 51 over 18 rows gives a
        // step of 2. An area with more rows than the depth gets step 0, and then the shading is
        // flat. The surrounding test also prevents a division by zero.
        const int step = depth_ / (height_ - 2 * b);
        rowStep_ = static_cast<float>(step);
    }
    if (width_ - 2 * b > 0) {
        const int step = depth_ / (width_ - 2 * b);
        columnStep_ = static_cast<float>(step);
    }
    // The filled length depends on size, insets and orientation, so it is worked out again even
    // though the position itself has not moved.
    return SetPosition(position_);
}

ProgressUpdate ProgressCylCore::Resize(int width, int height) {
    // The new size is stored even when it is too small for the bevels. The derived values then
    // keep their old state, and Render refuses to paint until a later size fits.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (!CheckGeometry())
        return {};
    return Repainted(UpdateGeometry());
}

ProgressUpdate ProgressCylCore::UpdateBevelColors() {
    // Without a border the two bevels touch. When both are raised or both lowered, the stronger or
    // softer palette tones are used so that they look like one deeper edge.
    const bool noBorder = borderWidth_ == 0;
    switch (bevelInner_) {
    case bvSpace:
        innerTop_ = innerBottom_ = color_;
        break;
    case bvLowered:
        if (bevelOuter_ == bvLowered && noBorder) {
            innerTop_ = palette_.darkShadow;
            innerBottom_ = palette_.light;
        } else {
            innerTop_ = palette_.shadow;
            innerBottom_ = palette_.highlight;
        }
        break;
    case bvRaised:
        innerTop_ = (bevelOuter_ == bvRaised && noBorder) ? palette_.light : palette_.highlight;
        innerBottom_ = palette_.shadow;
        break;
    // The old colours may stay, since Render skips a bevel of this style.
    case bvNone:
        break;
    }
    switch (bevelOuter_) {
    case bvSpace:
        outerTop_ = outerBottom_ = color_;
        break;
    case bvLowered:
        outerTop_ = palette_.shadow;
        outerBottom_ = palette_.highlight;
        break;
    case bvRaised:
        outerTop_ = palette_.highlight;
        outerBottom_ = (bevelInner_ == bvRaised && noBorder) ? palette_.darkShadow : palette_.shadow;
        break;
    case bvNone:
        break;
    }
    return UpdateGeometry();
}

// Any single change to a colour or style means that the bar no longer matches a named effect.
void ProgressCylCore::MarkCustom() {
    if (!building_)
        proEffect_ = peCustom;
}

// Records the effect without changing colours or styles. It must be called after the colour
// setters, since each of those may set peCustom again through MarkCustom.
void ProgressCylCore::SetProEffect(TProEffect value) {
    proEffect_ = value;
    building_ = false;
}

// Refreshes the three cached factor sets together. The line at the bar's edge uses the foreground
// style, so a change of that style affects two of them.
void ProgressCylCore::RefreshNorms() {
    foreNorm_ = ComputeColorFactors(foreColor_, foreStyle_);
    lineNorm_ = ComputeColorFactors(foreLineColor_, foreStyle_);
    backNorm_ = ComputeColorFactors(backColor_, backStyle_);
}

// --- Bevels ------------------------------------------------------------------------------------

ProgressUpdate ProgressCylCore::SetBevelInner(TBevelCut value) {
    if (value == bevelInner_)
        return {};
    bevelInner_ = value;
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetBevelOuter(TBevelCut value) {
    if (value == bevelOuter_)
        return {};
    bevelOuter_ = value;
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetBevelWidth(int value) {
    if (value == bevelWidth_ || value < 1)
        return {};
    // The width is tested against the current size before it is stored; one that does not fit
    // leaves the old width in place.
    if (CheckGeometryFor(value, borderWidth_))
        bevelWidth_ = value;
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetBorderWidth(int value) {
    if (value == borderWidth_ || value < 0)
        return {};
    if (CheckGeometryFor(bevelWidth_, value))
        borderWidth_ = value;
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetCylinderEffect(TCylinderEffect value) {
    // The upper bound must be tested here, because the value is the index into kDepths below.
    if (value == cylinderEffect_ || value > ceMaximum)
        return {};
    cylinderEffect_ = value;
    depth_ = kDepths[value];
    MarkCustom();
    return Repainted(UpdateGeometry());
}

ProgressUpdate ProgressCylCore::SetOrientation(TProgressBarOrientation value) {
    if (value == orientation_ || value > pbVertical)
        return {};
    orientation_ = value;
    return Repainted(UpdateGeometry());
}

// --- Range and position ------------------------------------------------------------------------

ProgressUpdate ProgressCylCore::SetMin(std::int32_t value) {
    if (value == min_)
        return {};
    if (value == max_)
        --value; // max_ > min_ >= INT32_MIN, so this cannot overflow
    if (value < max_) {
        min_ = value;
        // Widened to 64 bits because the range can exceed 32 bits. It must be set before
        // UpdateGeometry, which uses it for the filled length.
        invRange_ = static_cast<float>(1.0 / static_cast<double>(static_cast<std::int64_t>(max_) - value));
        position_ = std::max(position_, value);
    }
    return UpdateGeometry();
}

// The mirror image of SetMin: a value equal to min_ is moved up by one, a value below it is not
// stored, and the position is lowered to the new maximum if needed.
ProgressUpdate ProgressCylCore::SetMax(std::int32_t value) {
    if (value == max_)
        return {};
    if (value == min_)
        ++value; // min_ < max_ <= INT32_MAX, so this cannot overflow
    if (value > min_) {
        max_ = value;
        invRange_ = static_cast<float>(1.0 / static_cast<double>(static_cast<std::int64_t>(value) - min_));
        position_ = std::min(position_, value);
    }
    return UpdateGeometry();
}

// Limits the position and derives the percentage, the filled length and the edge coordinate from
// it. The result asks for a repaint only when the length or the percentage changed, so many small
// steps on a short bar cost no drawing. Setting the maximum twice in a row reports completion only
// the first time.
ProgressUpdate ProgressCylCore::SetPosition(std::int32_t value) {
    position_ = std::clamp(value, min_, max_);
    const std::int64_t offset = static_cast<std::int64_t>(position_) - min_;
    const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
    percent_ = RoundHalfEven(static_cast<double>(offset) / static_cast<double>(range) * 100.0);

    // The filled length within the cylinder area, from the single-precision InvRange.
    const int b = B();
    const double size = orientation_ == pbHorizontal ? width_ : height_;
    const double fraction = static_cast<double>(offset) * static_cast<double>(invRange_);
    // Bar and insets are scaled and rounded separately. At half of a 150 pixel bar with insets of
    // 3, this is 75 - 3 = 72, half of the 144 usable pixels.
    extent_ = RoundHalfEven(size * fraction) - RoundHalfEven(2.0 * b * fraction);
    if (orientation_ == pbHorizontal)
        barEdge_ = std::max(b + extent_, b + 1);
    else
        barEdge_ = (height_ - b) - extent_;

    // The insets are part of the comparison, so a changed inset counts as a change even if the
    // length stays the same.
    if (extent_ + 2 * b == lastExtent_ && percent_ == lastPercent_)
        return {};
    lastExtent_ = extent_ + 2 * b;
    lastPercent_ = percent_;
    return {true, position_ == max_};
}

// --- Colours -----------------------------------------------------------------------------------

ProgressUpdate ProgressCylCore::SetColor(RgbColor value) {
    color_ = value;
    // The bevels of style bvSpace are drawn in this colour.
    UpdateBevelColors();
    return {true, false};
}

// The cached factors must follow the colour, since RenderCylinder reads foreNorm_ and not
// foreColor_.
ProgressUpdate ProgressCylCore::SetForeColor(RgbColor value) {
    foreColor_ = value;
    foreNorm_ = ComputeColorFactors(value, foreStyle_);
    MarkCustom();
    return {true, false};
}

ProgressUpdate ProgressCylCore::SetForeLineColor(RgbColor value) {
    foreLineColor_ = value;
    lineNorm_ = ComputeColorFactors(value, foreStyle_);
    MarkCustom();
    return {true, false};
}

ProgressUpdate ProgressCylCore::SetBackColor(RgbColor value) {
    backColor_ = value;
    backNorm_ = ComputeColorFactors(value, backStyle_);
    MarkCustom();
    return {true, false};
}

ProgressUpdate ProgressCylCore::SetBackBorderColor(RgbColor value) {
    if (value == backBorderColor_)
        return {};
    backBorderColor_ = value;
    MarkCustom();
    return {true, false};
}

// With a system palette the frame colours come from it and the given colour is merely stored;
// without one they are derived from the colour.
ProgressUpdate ProgressCylCore::SetBevelColor(RgbColor value, std::optional<BevelPalette> systemPalette) {
    bevelColor_ = value;
    palette_ = systemPalette ? *systemPalette : BevelPaletteFrom(value);
    MarkCustom();
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetForeStyle(const TPCColorStyle& style) {
    if (!foreStyle_.Assign(style))
        return {};
    MarkCustom();
    RefreshNorms();
    return Repainted(UpdateBevelColors());
}

ProgressUpdate ProgressCylCore::SetBackStyle(const TPCColorStyle& style) {
    if (!backStyle_.Assign(style))
        return {};
    MarkCustom();
    RefreshNorms();
    return Repainted(UpdateBevelColors());
}

// --- Text --------------------------------------------------------------------------------------

std::string ProgressCylCore::ProgressText(const std::string& text, const std::string& textDone) const {
    if (percent_ == 100 && !textDone.empty())
        return textDone;
    return std::to_string(percent_) + text;
}

// Returns the point where the text starts, so that it is centred for its direction. In a 150 by 22
// bar, a 40 by 14 text from left to right starts at (55, 5). In a 22 by 150 bar, the same text
// from bottom to top starts at its lower end, (5, 95). A text longer than the bar gets a negative
// start and hangs over on both sides.
TextPlacement ProgressCylCore::PlaceText(TFontOrientation orientation, int tw, int th) const {
    const int w = width_;
    const int h = height_;
    switch (orientation) {
    case foTopToBottom:
        return {th + (w - th) / 2 - 1, (h - tw) / 2};
    case foBottomToTop:
        return {(w - th) / 2 + 1, tw + (h - tw) / 2};
    case foLeftToRight:
        break;
    }
    return {(w - tw) / 2, (h - th) / 2 + 1};
}

// --- Rendering ---------------------------------------------------------------------------------

void ProgressCylCore::RenderCylinder(PixelBuffer24& buffer) const {
    const CylRect inner = innerRect_;
    if (inner.Width() < 1 || inner.Height() < 1)
        return;
    if (orientation_ == pbHorizontal) {
        // Fill and background may have different light angles, so each has its own start. The line
        // shares the fill's start and style and therefore follows its shading.
        const std::int64_t foreStart = LightStart(inner.Height(), foreStyle_.LightAngle());
        const std::int64_t backStart = LightStart(inner.Height(), backStyle_.LightAngle());
        for (int y = inner.top; y < inner.bottom; ++y) {
            const std::int64_t row = y - inner.top;
            const RgbColor fore = Shade(foreNorm_, foreStyle_, foreStart + row, rowStep_);
            const RgbColor line = Shade(lineNorm_, foreStyle_, foreStart + row, rowStep_);
            const RgbColor back = Shade(backNorm_, backStyle_, backStart + row, rowStep_);
            FillRow(buffer, y, inner.left, barEdge_ + 1, fore);
            // Painted over the last pixel of the fill, so it must come after it; the background
            // starts one pixel further on.
            FillRow(buffer, y, barEdge_, barEdge_ + 1, line);
            FillRow(buffer, y, barEdge_ + 1, inner.right, back);
        }
        return;
    }

    // Vertical: the shading runs across the columns, the same in every row.
    const std::int64_t foreStart = LightStart(inner.Width(), foreStyle_.LightAngle());
    const std::int64_t backStart = LightStart(inner.Width(), backStyle_.LightAngle());
    const std::size_t columns = static_cast<std::size_t>(inner.Width());
    // The colours are worked out once per column and reused for the rows, which avoids shading
    // each pixel separately.
    std::vector<RgbColor> fore(columns);
    std::vector<RgbColor> line(columns);
    std::vector<RgbColor> back(columns);
    for (std::size_t k = 0; k < columns; ++k) {
        const auto column = static_cast<std::int64_t>(k);
        fore[k] = Shade(foreNorm_, foreStyle_, foreStart + column, columnStep_);
        line[k] = Shade(lineNorm_, foreStyle_, foreStart + column, columnStep_);
        back[k] = Shade(backNorm_, backStyle_, backStart + column, columnStep_);
    }
    const auto paintRow = [&](int y, const std::vector<RgbColor>& colors) {
        if (y < 0 || y >= buffer.height)
            return;
        for (std::size_t k = 0; k < columns; ++k) {
            const int x = inner.left + static_cast<int>(k);
            if (x >= 0 && x < buffer.width)
                buffer.SetPixel(x, y, colors[k]);
        }
    };
    // The background is above and the fill below, as a vertical bar grows upwards. With height
    // 100, insets of 2 and a quarter done, the length is 25 - 1 = 24 and the edge is row 74:
    // background down to there, the line over row 74, and the fill from 75 to 97.
    for (int y = inner.top; y <= barEdge_ && y < buffer.height; ++y)
        paintRow(y, back);
    paintRow(barEdge_, line);
    for (int y = std::max(barEdge_ + 1, 0); y < inner.bottom; ++y)
        paintRow(y, fore);
}

// Returns false and leaves the buffer untouched when the size does not fit the bevels. Otherwise
// the whole picture is painted again, so earlier contents do not matter.
bool ProgressCylCore::Render(PixelBuffer24& buffer) const {
    if (!CheckGeometry())
        return false;
    // A buffer of the right size is reused, which saves an allocation for each frame.
    if (buffer.width != width_ || buffer.height != height_)
        buffer = PixelBuffer24(width_, height_);
    // This base colour stays visible wherever nothing is painted over it, such as the border strip
    // or a bevel of style bvNone.
    for (int y = 0; y < height_; ++y)
        FillRow(buffer, y, 0, width_, color_);
    RenderCylinder(buffer);
    // The frame covers the outermost pixels of the cylinder area, so it must follow
    // RenderCylinder. The bevels come after it and cover whatever the cylinder painted beneath
    // them.
    FrameRect(buffer, innerRect_, backBorderColor_);
    if (bevelInner_ != bvNone)
        Frame3D(buffer, bevelRect_, innerTop_, innerBottom_, bevelWidth_);
    if (bevelOuter_ != bvNone)
        Frame3D(buffer, outerRect_, outerTop_, outerBottom_, bevelWidth_);
    return true;
}

} // namespace quillfox
