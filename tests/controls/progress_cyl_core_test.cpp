/*
 * Checks the drawing logic of a cylinder-shaped progress bar without opening a window: geometry,
 * colour factors, painted pixels, text and the update flags that setters return. Tests start from
 * a small bar, change a few properties and compare the result with figures worked out by hand. A
 * position becomes an extent, the extent gives the bar edge, and that edge separates the fill from
 * the empty part. RenderCylinder paints into a buffer the test has sized, while Render is handed
 * an empty picture and adds the frames. Channel values are cut to whole numbers, so the pixel
 * comparisons are exact.
 */
#include "controls/progress_cyl_core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace quillfox {
namespace {

// The main window's download bar in its smallest form: 175 x 14, one-pixel bevels, no border.
ProgressCylCore DownloadBar() {
    // The size is set before the widths because a width is checked against the size the bar has at
    // that moment. Two bevels of one pixel take 2 pixels from each side, which leaves a cylinder
    // of 171 x 10.
    ProgressCylCore bar;
    bar.Resize(175, 14);
    bar.SetBorderWidth(0);
    bar.SetBevelWidth(1);
    return bar;
}

// The cylinder is 16 x 26 here, from row 2 up to but not including row 28. Light varies by column
// instead of by row, and the fill grows upwards.
ProgressCylCore VerticalBar() {
    ProgressCylCore bar;
    bar.SetOrientation(pbVertical);
    bar.Resize(20, 30);
    bar.SetBorderWidth(0);
    bar.SetBevelWidth(1);
    return bar;
}

// Rectangles hold left, top, right and bottom, the last two exclusive: 173 - 2 = 171 columns and
// 12 - 2 = 10 rows. The step of 25 is the whole part of 255 / 10, the light lost with each row
// away from the brightest one.
TEST(ProgressCylCore, HorizontalBarGeometryFollowsBevelsAndBorder) {
    const ProgressCylCore bar = DownloadBar();
    EXPECT_EQ(bar.InnerRect(), (CylRect{2, 2, 173, 12}));
    EXPECT_EQ(bar.BevelRect(), (CylRect{1, 1, 174, 13}));
    EXPECT_EQ(bar.RowStep(), 25.0F);
}

class HorizontalPosition : public testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(HorizontalPosition, GivesExtentAndBarEdge) {
    const auto [position, extent, barEdge] = GetParam();
    ProgressCylCore bar = DownloadBar();
    bar.SetPosition(position);
    EXPECT_EQ(bar.Extent(), extent);
    EXPECT_EQ(bar.BarEdge(), barEdge);
}

// Position 50 gives 171 * 50 / 100 = 85.5, cut to 85, and the edge is 2 + 85 = 87. At 0 the edge
// is 3, not 2, so it keeps one pixel clear of the left side. At 100 it is 173, the exclusive right
// end.
INSTANTIATE_TEST_SUITE_P(DownloadBar, HorizontalPosition,
                         testing::Values(std::tuple{0, 0, 3}, std::tuple{50, 85, 87},
                                         std::tuple{100, 171, 173}));

// The edge is 28 minus the extent: half of 26 rows is 13, so 28 - 13 = 15. Unlike the horizontal
// bar, position 0 leaves the edge right at the end of the cylinder.
TEST(ProgressCylCore, VerticalBarCountsFromTheBottom) {
    ProgressCylCore bar = VerticalBar();
    EXPECT_EQ(bar.ColumnStep(), 15.0F);
    for (const auto& [position, barEdge] : {std::pair{0, 28}, std::pair{50, 15}, std::pair{100, 2}}) {
        bar.SetPosition(position);
        EXPECT_EQ(bar.BarEdge(), barEdge) << "position " << position;
    }
}

// The three values fit (255 + 3 * c) / 1020 for a channel c: 0 gives 0.25, 255 gives 1 and 97
// gives 546 / 1020, about 0.535. A zero channel therefore still shows a quarter of the light.
TEST(ProgressCylCore, DefaultFactorsRunFromAQuarterToOne) {
    const ColorFactors factors = ComputeColorFactors({0, 255, 97}, TPCColorStyle{});
    EXPECT_FLOAT_EQ(factors[0], 0.25F);
    EXPECT_FLOAT_EQ(factors[1], 1.0F);
    EXPECT_FLOAT_EQ(factors[2], (255.0F + 3 * 97) / 1020.0F);
}

TEST(ProgressCylCore, FillIsShadedRowByRowAroundTheLineOfLight) {
    ProgressCylCore bar = DownloadBar();
    bar.SetForeColor({97, 167, 205});
    bar.SetPosition(50);
    PixelBuffer24 cylinder(175, 14);
    bar.RenderCylinder(cylinder);

    const ColorFactors n = bar.ForeNorm();
    // Distance of each row from the line of light, which is row 5, three rows into the cylinder.
    // The last row is 6 steps away and keeps 255 - 150 = 105 of the light.
    const int distances[] = {3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    for (int y = 2; y <= 11; ++y) {
        const int m = distances[y - 2];
        const auto channel = [&](float factor) { return static_cast<int>((255.0 - m * 25.0) * factor); };
        const RgbColor expected{static_cast<std::uint8_t>(channel(n[0])),
                                static_cast<std::uint8_t>(channel(n[1])),
                                static_cast<std::uint8_t>(channel(n[2]))};
        EXPECT_EQ(cylinder.Pixel(10, y), expected) << "row " << y;
        // Column 86 is the last one of the fill, as the edge for position 50 is 87.
        EXPECT_EQ(cylinder.Pixel(86, y), expected) << "row " << y;
    }
    // Row 5 has full light: 97 gives 255 * 546 / 1020 = 136.5, cut to 136, and in the same way 167
    // gives 189 and 205 gives 217.
    EXPECT_EQ(cylinder.Pixel(40, 5), (RgbColor{136, 189, 217}));

    // The whole picture keeps those colours inside the one-pixel border of the cylinder area.
    PixelBuffer24 picture;
    ASSERT_TRUE(bar.Render(picture));
    EXPECT_EQ(picture.Pixel(40, 5), (RgbColor{136, 189, 217}));
    EXPECT_EQ(picture.Pixel(40, 2), bar.BackBorderColor());
}

// Three neighbouring columns show the three parts: 86 is fill, 87 the line at the edge, 88 empty.
// A zero channel becomes 255 * 0.25 = 63.75, cut to 63.
TEST(ProgressCylCore, LeadingLineAndEmptyPartUseTheirOwnColours) {
    ProgressCylCore bar = DownloadBar();
    bar.SetForeLineColor({255, 0, 0});
    bar.SetBackColor({0, 0, 255});
    bar.SetPosition(50);
    PixelBuffer24 cylinder(175, 14);
    bar.RenderCylinder(cylinder);
    EXPECT_EQ(cylinder.Pixel(87, 5), (RgbColor{255, 63, 63})); // factor 1 and 0.25 at m = 0
    EXPECT_EQ(cylinder.Pixel(88, 5), (RgbColor{63, 63, 255}));
    EXPECT_EQ(cylinder.Pixel(86, 5), (RgbColor{255, 255, 255})); // white fill, full light
}

// With a step of 0 the distance from the line of light no longer matters. Position 40 puts the
// edge at 2 + 68 = 70, so column 20 samples the fill and column 150 the empty part.
TEST(ProgressCylCore, FlatEffectPaintsEveryRowAlike) {
    ProgressCylCore bar = DownloadBar();
    bar.SetCylinderEffect(ceFlat);
    bar.SetPosition(40);
    EXPECT_EQ(bar.RowStep(), 0.0F);
    PixelBuffer24 cylinder(175, 14);
    bar.RenderCylinder(cylinder);
    for (int y = 3; y <= 11; ++y) {
        EXPECT_EQ(cylinder.Pixel(20, y), cylinder.Pixel(20, 2));
        EXPECT_EQ(cylinder.Pixel(150, y), cylinder.Pixel(150, 2));
    }
}

// The edge is row 15, so row 20 lies in the fill and row 10 in the empty part. One column from the
// line of light leaves 240: a zero channel gives 240 * 0.25 = 60, and 128 gives 240 * 639 / 1020,
// cut to 150.
TEST(ProgressCylCore, VerticalFillLiesBelowTheLeadingLine) {
    ProgressCylCore bar = VerticalBar();
    bar.SetForeColor({0, 128, 255});
    bar.SetForeLineColor({255, 0, 0});
    bar.SetBackColor({0, 0, 0});
    bar.SetPosition(50);
    PixelBuffer24 cylinder(20, 30);
    bar.RenderCylinder(cylinder);
    // Column 2 + 5 is the line of light (i0 = trunc(16 / -3) = -5).
    EXPECT_EQ(cylinder.Pixel(7, 15), (RgbColor{255, 63, 63}));
    EXPECT_EQ(cylinder.Pixel(7, 20), (RgbColor{63, 159, 255}));
    EXPECT_EQ(cylinder.Pixel(7, 10), (RgbColor{63, 63, 63}));
    EXPECT_EQ(cylinder.Pixel(8, 20), (RgbColor{60, 150, 240})); // one step of 15 darker
}

// From the outside in there is one pixel of outer bevel, two of border and one of inner bevel, so
// the cylinder area starts at (4, 4). The bevel shades lie 64 above and below 128.
TEST(ProgressCylCore, FramesFollowTheBevelStyles) {
    ProgressCylCore bar; // 150 x 22, outer lowered, inner raised, border 2
    bar.SetBevelColor({128, 128, 128});
    PixelBuffer24 picture;
    ASSERT_TRUE(bar.Render(picture));
    const RgbColor light{192, 192, 192};
    const RgbColor dark{64, 64, 64};
    EXPECT_EQ(picture.Pixel(0, 0), dark);    // outer lowered: shadow on top and left
    EXPECT_EQ(picture.Pixel(149, 0), light); // top-right corner takes the bottom colour
    EXPECT_EQ(picture.Pixel(0, 21), light);  // and so does bottom-left
    EXPECT_EQ(picture.Pixel(149, 21), light);
    EXPECT_EQ(picture.Pixel(3, 3), light); // inner raised: highlight on top and left
    EXPECT_EQ(picture.Pixel(146, 18), dark);
    EXPECT_EQ(picture.Pixel(1, 1), bar.Color()); // the border between the bevels
    EXPECT_EQ(picture.Pixel(4, 4), bar.BackBorderColor());
}

// Each channel moves by 64 and stops at the ends of its range: 230 + 64 = 294 becomes 255, and 10
// - 64 becomes 0.
TEST(ProgressCylCore, BevelPaletteIsLimitedToTheChannelRange) {
    const BevelPalette palette = BevelPaletteFrom({10, 128, 230});
    EXPECT_EQ(palette.highlight, (RgbColor{74, 192, 255}));
    EXPECT_EQ(palette.shadow, (RgbColor{0, 64, 166}));
    EXPECT_EQ(palette.light, palette.highlight);
    EXPECT_EQ(palette.darkShadow, palette.shadow);
}

TEST(ProgressCylCore, BevelWidthThatLeavesNoCylinderIsRefused) {
    ProgressCylCore bar = DownloadBar();
    const ProgressUpdate update = bar.SetBevelWidth(4); // b = 8: 14 - 16 < 1
    EXPECT_EQ(bar.BevelWidth(), 1);
    // The update asks for a repaint even though the old width stays.
    EXPECT_TRUE(update.repaint);
    bar.SetBorderWidth(100);
    EXPECT_EQ(bar.BorderWidth(), 0);
    // A width of 2 still fits: 4 pixels go on each side, which leaves 14 - 8 = 6 rows.
    bar.SetBevelWidth(2);
    EXPECT_EQ(bar.BevelWidth(), 2);
    EXPECT_EQ(bar.InnerRect(), (CylRect{4, 4, 171, 10}));
}

// Two bevels on both sides use up all 4 pixels, so nothing is left for a cylinder. Render reports
// this by returning false and leaves the picture empty.
TEST(ProgressCylCore, TooSmallBarDrawsNothingAndIgnoresTheSize) {
    ProgressCylCore bar = DownloadBar();
    const ProgressUpdate update = bar.Resize(4, 4);
    EXPECT_FALSE(update.repaint);
    PixelBuffer24 picture;
    EXPECT_FALSE(bar.Render(picture));
    EXPECT_EQ(picture.width, 0);
}

// 1 / 8 is 12.5 %, which goes down to 12, while 3 / 8 is 37.5 %, which goes up to 38. At Max the
// second argument replaces the percentage, unless it is empty.
TEST(ProgressCylCore, PercentRoundsHalvesToEven) {
    ProgressCylCore bar;
    bar.SetMax(8);
    bar.SetPosition(1);
    EXPECT_EQ(bar.ProgressText("%", "complete"), "12%");
    bar.SetPosition(3);
    EXPECT_EQ(bar.ProgressText("%", "complete"), "38%");
    bar.SetPosition(8);
    EXPECT_EQ(bar.ProgressText("%", "complete"), "complete");
    EXPECT_EQ(bar.ProgressText(" %", ""), "100 %");
}

TEST(ProgressCylCore, RangeRulesKeepMinBelowMax) {
    ProgressCylCore bar;
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);

    // A limit set equal to the other one is moved one away from it, so Max becomes 0 + 1 and,
    // below, Min becomes 1 - 1. The range thus stays at least 1 wide, and its inverse can be
    // computed.
    bar.SetMax(0);
    EXPECT_EQ(bar.Max(), 1);
    bar.SetMin(1);
    EXPECT_EQ(bar.Min(), 0);
    bar.SetMin(5); // above Max: ignored
    EXPECT_EQ(bar.Min(), 0);
    bar.SetMax(-3); // below Min: ignored
    EXPECT_EQ(bar.Max(), 1);

    bar.SetMax(10);
    bar.SetPosition(10);
    // Moving a limit past the position takes the position along: 10 drops to 6 here, and 3 rises
    // to 5 further down.
    bar.SetMax(6);
    EXPECT_EQ(bar.Position(), 6);
    bar.SetMin(3);
    bar.SetPosition(0);
    EXPECT_EQ(bar.Position(), 3);
    bar.SetMin(5);
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_FLOAT_EQ(bar.InvRange(), 1.0F);
}

// The span from the smallest to the largest 32-bit value is 2^32 - 1, which does not fit in 32
// signed bits, so the arithmetic needs a wider type. Position 0 lies 2^31 above Min, which rounds
// to 50 %.
TEST(ProgressCylCore, ExtremeRangeDoesNotOverflow) {
    ProgressCylCore bar = DownloadBar();
    bar.SetMax(INT32_MAX);
    bar.SetMin(INT32_MIN);
    bar.SetPosition(0);
    EXPECT_EQ(bar.Percent(), 50);
    bar.SetPosition(INT32_MAX);
    EXPECT_EQ(bar.Percent(), 100);
    EXPECT_EQ(bar.BarEdge(), 173);
}

// The flag depends on what is drawn, not just on reaching Max. Setting the same position again
// changes nothing, whereas a width of 200 lengthens the full extent from 171 to 196.
TEST(ProgressCylCore, ProgressDoneIsRaisedOncePerDrawnChange) {
    ProgressCylCore bar = DownloadBar();
    EXPECT_TRUE(bar.SetPosition(100).progressDone);
    const ProgressUpdate again = bar.SetPosition(100);
    EXPECT_FALSE(again.progressDone);
    EXPECT_FALSE(again.repaint);
    // A wider bar has a longer fill, so the drawn state changes again at Max.
    EXPECT_TRUE(bar.Resize(200, 14).progressDone);
    EXPECT_FALSE(bar.Resize(200, 14).progressDone);
}

// Out of 1000, both 500 and 501 give an extent of 85 and show 50 %. Position 520 gives 88 and 52
// %, so the picture changes.
TEST(ProgressCylCore, PositionThatChangesNothingDrawnAsksForNoRepaint) {
    ProgressCylCore bar = DownloadBar();
    bar.SetMax(1000);
    EXPECT_TRUE(bar.SetPosition(500).repaint);
    EXPECT_FALSE(bar.SetPosition(501).repaint); // same length, same percentage
    EXPECT_TRUE(bar.SetPosition(520).repaint);
}

// A refused value is reported by a false return, so a caller has to look at the result. The bar
// compares styles by their values, which is why setting an equal style asks for no repaint.
TEST(ProgressCylCore, StyleRefusesValuesThatWouldDivideByZero) {
    TPCColorStyle style;
    EXPECT_FALSE(style.SetIntensity(0.0F));
    EXPECT_FALSE(style.SetLightAngle(0.0F));
    EXPECT_FALSE(style.SetRangeRGB(0));
    EXPECT_FALSE(style.SetColorRGB(255)); // equal
    EXPECT_TRUE(style.SetLightAngle(2.0F));

    ProgressCylCore bar = DownloadBar();
    EXPECT_TRUE(bar.SetForeStyle(style).repaint);
    EXPECT_EQ(bar.ForeStyle().LightAngle(), 2.0F);
    EXPECT_FALSE(bar.SetForeStyle(style).repaint); // every value equal: nothing to do
}

TEST(ProgressCylCore, PositiveLightAngleMakesTheFirstRowTheBrightest) {
    ProgressCylCore bar = DownloadBar();
    TPCColorStyle style;
    style.SetLightAngle(20.0F); // i0 = trunc(10 / 20) = 0
    bar.SetForeStyle(style);
    bar.SetPosition(100);
    PixelBuffer24 cylinder(175, 14);
    bar.RenderCylinder(cylinder);
    EXPECT_EQ(cylinder.Pixel(50, 2), (RgbColor{255, 255, 255}));
    // One row away from the light costs one step: 255 - 25 = 230, with a factor of 1 for white.
    EXPECT_EQ(cylinder.Pixel(50, 3), (RgbColor{230, 230, 230}));
}

// A text of 30 x 10 is centred with whole numbers: (175 - 30) / 2 gives 72. Turned text swaps its
// sides, so 30 pixels on a height of 14 start at -8 and stick out equally at both ends. Text
// running up starts at its lower end, 30 - 8 = 22. In all three cases the place is also shifted
// one pixel towards the underside of the letters, hence 2 + 1, 92 - 1 and 82 + 1.
TEST(ProgressCylCore, TextIsCentredInEachOrientation) {
    ProgressCylCore bar = DownloadBar(); // 175 x 14
    const TextPlacement across = bar.PlaceText(foLeftToRight, 30, 10);
    EXPECT_EQ(across.x, 72);
    EXPECT_EQ(across.y, 3);
    const TextPlacement down = bar.PlaceText(foTopToBottom, 30, 10);
    EXPECT_EQ(down.x, 10 + 82 - 1);
    EXPECT_EQ(down.y, -8);
    const TextPlacement up = bar.PlaceText(foBottomToTop, 30, 10);
    EXPECT_EQ(up.x, 83);
    EXPECT_EQ(up.y, 30 - 8);
}

} // namespace
} // namespace quillfox
