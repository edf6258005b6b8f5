/*
 * Tests the logic of a button whose shape comes from pictures, without a window. Pixels of a key
 * colour in the mask, narrowed by an optional clip picture, form the hot region; mouse calls are
 * tested against it and change the state, which selects the image shown. Each call returns actions
 * such as repaint, click, cursor and hint for the owner to carry out. Images have to be set before
 * the button reacts, and the tests use a different grey for each look, so one pixel tells which
 * image is on show.
 */
#include "controls/region_bt_core.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

constexpr RgbColor kBlue{0, 0, 255};
constexpr RgbColor kMagenta{255, 0, 255};

// Yields a picture of a single colour; tests then change a few pixels to cut holes into a region.
PixelBuffer24 Filled(int width, int height, RgbColor color) {
    PixelBuffer24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, color);
    return picture;
}

// The minimize button's mask: blue with three magenta corner pixels.
PixelBuffer24 MinimizeMask() {
    // 25 x 17 is 425 pixels, so 422 remain blue. The lower right corner stays blue on purpose,
    // which lets a test notice swapped or mirrored coordinates.
    PixelBuffer24 mask = Filled(25, 17, kBlue);
    mask.SetPixel(0, 0, kMagenta);
    mask.SetPixel(24, 0, kMagenta);
    mask.SetPixel(0, 16, kMagenta);
    return mask;
}

// Without the disabled image a test can see what a button does when a look is missing. The greys
// rise in steps of 10: normal 10, over 20, push 30 and disabled 40.
TBitmaps ButtonImages(bool withDisabled) {
    TBitmaps images;
    images.Add(MinimizeMask(), biMask);
    images.Add(Filled(25, 17, {10, 10, 10}), biNormal);
    images.Add(Filled(25, 17, {20, 20, 20}), biOver);
    images.Add(Filled(25, 17, {30, 30, 30}), biPush);
    if (withDisabled)
        images.Add(Filled(25, 17, {40, 40, 40}), biDisable);
    return images;
}

// Samples the middle of the picture. The button must have a face, because the optional is read
// without a check.
RgbColor FaceColor(const RegionBtCore& button) { return button.Face()->Pixel(12, 8); }

TEST(PixelRegion, KeyColourRunsFormTheRegion) {
    // The key value holds blue in its high byte and red in its low byte, so 0xFF0000 is blue and
    // matches kBlue. Read the other way round it would be red and match nothing.
    const PixelRegion region = PixelRegion::FromKeyColor(MinimizeMask(), 0xFF0000);
    EXPECT_EQ(region.PixelCount(), 422);
    EXPECT_FALSE(region.Contains(0, 0));
    EXPECT_FALSE(region.Contains(24, 0));
    EXPECT_TRUE(region.Contains(1, 0));
    EXPECT_TRUE(region.Contains(24, 16));
    EXPECT_FALSE(region.Contains(25, 5));
    EXPECT_FALSE(region.Contains(3, -1));
    // One run per stretch of the key colour in a row.
    EXPECT_EQ(region.Runs().front(), (PixelRegion::Run{0, 1, 24}));
    EXPECT_EQ(region.Runs().size(), 17U);
}

TEST(PixelRegion, SystemColourNeverMatches) {
    // A key value with the high byte set (a system colour) matches no pixel.
    EXPECT_TRUE(PixelRegion::FromKeyColor(MinimizeMask(), 0x80000005).Empty());
}

// The hole at (5, 5) splits that row of the clip into two runs, so the intersection must handle
// several runs in a row: 422 - 1 = 421.
TEST(PixelRegion, IntersectionKeepsPixelsInBoth) {
    PixelBuffer24 clip = MinimizeMask();
    clip.SetPixel(5, 5, kMagenta);
    const PixelRegion mask = PixelRegion::FromKeyColor(MinimizeMask(), 0xFF0000);
    const PixelRegion both = mask.Intersected(PixelRegion::FromKeyColor(clip, 0xFF0000));
    EXPECT_EQ(both.PixelCount(), 421);
    EXPECT_FALSE(both.Contains(5, 5));
    EXPECT_TRUE(both.Contains(6, 5));
}

// The later of two pictures of a kind is used, so index 1 beats index 0, and an empty picture at
// index 2 does not count. A kind of biNone or a number outside the kinds finds nothing. The
// callback runs for all four additions, unusable items included.
TEST(TBitmaps, LastUsableItemOfAKindWins) {
    TBitmaps images;
    int updates = 0;
    images.OnCollectionUpdated = [&] { ++updates; };
    images.Add(Filled(2, 2, kBlue), biNormal);
    images.Add(Filled(3, 3, kBlue), biNormal);
    images.Add(PixelBuffer24(), biNormal); // empty: ignored
    images.Add(Filled(4, 4, kBlue), biNone);
    EXPECT_EQ(images.IndexOfKind(biNormal), 1);
    EXPECT_EQ(images.IndexOfKind(biOver), -1);
    EXPECT_EQ(images.IndexOfKind(biNone), -1);
    EXPECT_EQ(images.IndexOfKind(7), -1);
    EXPECT_EQ(updates, 4);

    // Taking the picture away from the winning item lets the earlier one of the same kind take
    // over.
    images.SetBitmap(1, nullptr); // no picture: the kind becomes biNone
    EXPECT_EQ(images.Item(1).ImageKind(), biNone);
    EXPECT_EQ(images.IndexOfKind(biNormal), 0);
}

// The size is left out for an empty picture, and an item without a kind is called undefined even
// if it has a picture.
TEST(TBitmaps, DisplayNamesTellKindAndSize) {
    TBitmaps images;
    images.Add(Filled(41, 17, kBlue), biClip);
    images.Add(PixelBuffer24(), biOver);
    images.Add(Filled(41, 17, kBlue), biNone);
    EXPECT_EQ(images.Item(0).DisplayName(), "Clip (41x17)");
    EXPECT_EQ(images.Item(1).DisplayName(), "Over");
    EXPECT_EQ(images.Item(2).DisplayName(), "undefined");
}

// Before any images the button has its default size and state 0, meaning that no image is chosen.
// The mask then sets the size to 25 x 17.
TEST(RegionBtCore, TakesTheMaskSizeAndShowsTheNormalImage) {
    RegionBtCore button;
    EXPECT_EQ(button.Width(), 23);
    EXPECT_EQ(button.State(), 0);
    button.SetImages(ButtonImages(false));
    EXPECT_EQ(button.Width(), 25);
    EXPECT_EQ(button.Height(), 17);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_EQ(FaceColor(button), (RgbColor{10, 10, 10}));
    EXPECT_EQ(button.HotRegion()->PixelCount(), 422);
}

// The mask defines where the button is, so a normal image alone gives neither a face nor a
// reaction to the mouse.
TEST(RegionBtCore, WithoutMaskNothingReacts) {
    RegionBtCore button;
    TBitmaps images;
    images.Add(Filled(25, 17, {10, 10, 10}), biNormal);
    button.SetImages(images);
    EXPECT_FALSE(button.Face().has_value());
    EXPECT_EQ(button.MouseMove(5, 5, false).enterHot, false);
    EXPECT_FALSE(button.MouseUp(true, 5, 5).click);
    EXPECT_EQ(button.State(), 0);
}

TEST(RegionBtCore, HoverPressAndReleaseFollowTheHotRegion) {
    RegionBtCore button;
    button.SetCursorHotHand(true);
    button.SetShowHotHint(true);
    button.SetImages(ButtonImages(false));

    RegionBtActions a = button.MouseMove(0, 0, false); // magenta corner
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_FALSE(a.enterHot);

    a = button.MouseMove(5, 5, false);
    EXPECT_EQ(button.State(), biOver);
    EXPECT_TRUE(a.enterHot);
    EXPECT_EQ(a.cursor, RegionBtActions::Cursor::Hand);
    EXPECT_EQ(a.hint, RegionBtActions::Hint::On);

    // The release may happen at another point than the press, as long as it is hot too: (5, 6)
    // still clicks. The owner sets the state after a click, which the test does here with
    // SetState.
    a = button.MouseDown(true, 5, 5);
    EXPECT_EQ(button.State(), biPush);
    a = button.MouseUp(true, 5, 6);
    EXPECT_TRUE(a.click);
    button.SetState(biOver);
    EXPECT_EQ(FaceColor(button), (RgbColor{20, 20, 20}));

    // Column 30 lies beyond the width of 25, so the pointer counts as having left the hot region.
    a = button.MouseMove(30, 5, false);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_TRUE(a.leaveHot);
    EXPECT_EQ(a.cursor, RegionBtActions::Cursor::Default);
    EXPECT_EQ(a.hint, RegionBtActions::Hint::Off);
}

// The flag passed to MouseMove decides between the two looks, so moving with the button held can
// switch from over to pushed.
TEST(RegionBtCore, OnlyTheLeftButtonAloneShowsThePushedLook) {
    RegionBtCore button;
    button.SetImages(ButtonImages(false));
    button.MouseMove(5, 5, /*leftButtonAlone=*/false); // e.g. Shift with the left button
    EXPECT_EQ(button.State(), biOver);
    button.MouseMove(6, 5, true);
    EXPECT_EQ(button.State(), biPush);
}

// A click needs both the left button and a hot point; each of the last two calls lacks one of
// them.
TEST(RegionBtCore, PressOutsideTheHotRegionDoesNothing) {
    RegionBtCore button;
    button.SetImages(ButtonImages(false));
    EXPECT_FALSE(button.MouseDown(true, 0, 0).repaint);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_FALSE(button.MouseUp(true, 0, 0).click);
    EXPECT_FALSE(button.MouseUp(false, 5, 5).click);
}

// State 0 has no image of its own, so the face that was last shown stays. Enabling goes back to
// normal and not to over, even though the last move was on a hot point; the next move has to bring
// the hover back.
TEST(RegionBtCore, DisablingWithoutDisabledImageKeepsTheLastImage) {
    RegionBtCore button;
    button.SetImages(ButtonImages(false));
    button.MouseMove(5, 5, false);
    button.SetEnabled(false);
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(FaceColor(button), (RgbColor{20, 20, 20}));
    EXPECT_FALSE(button.MouseMove(5, 5, true).repaint);
    button.SetEnabled(true);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_EQ(FaceColor(button), (RgbColor{10, 10, 10}));
}

// Disabling also gives the cursor back, since a hand would promise a click that cannot happen.
TEST(RegionBtCore, DisabledImageIsShownWhileDisabled) {
    RegionBtCore button;
    button.SetImages(ButtonImages(true));
    button.SetCursorHotHand(true);
    const RegionBtActions a = button.SetEnabled(false);
    EXPECT_EQ(button.State(), biDisable);
    EXPECT_EQ(a.cursor, RegionBtActions::Cursor::Default);
    // Regions built again while disabled keep the disabled look.
    button.SetBounds(0, 0, 25, 17);
    EXPECT_EQ(button.State(), biDisable);
}

// Being hot is tracked apart from the state. Without an over image the state stays normal, yet the
// button knows that the pointer is on it.
TEST(RegionBtCore, MissingImageLeavesTheStateAsItWas) {
    RegionBtCore button;
    TBitmaps images;
    images.Add(MinimizeMask(), biMask);
    images.Add(Filled(25, 17, {10, 10, 10}), biNormal);
    button.SetImages(images);
    button.MouseMove(5, 5, false);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_TRUE(button.Hot());
}

// HotRegion uses the parent's coordinates and InHotRegion the button's own. With the button at
// (313, 1), the parent's point (314, 1) is the button's (1, 0). Moving the button must rebuild the
// region, or the old place would stay hot.
TEST(RegionBtCore, RegionsFollowTheButtonsPlace) {
    RegionBtCore button;
    button.SetImages(ButtonImages(false));
    button.SetBounds(313, 1, 25, 17);
    EXPECT_TRUE(button.HotRegion()->Contains(313 + 1, 1));
    EXPECT_FALSE(button.HotRegion()->Contains(313, 1));
    EXPECT_TRUE(button.InHotRegion(1, 0));
    EXPECT_FALSE(button.InHotRegion(0, 0));
    button.SetBounds(413, 1, 25, 17);
    EXPECT_TRUE(button.HotRegion()->Contains(413 + 12, 9));
    EXPECT_FALSE(button.HotRegion()->Contains(313 + 12, 9));
}

// A point must be in the mask and in the clip to be hot. MouseUp is called without a press before
// it, so the release point alone decides the click.
TEST(RegionBtCore, ClipImageNarrowsTheHotRegion) {
    RegionBtCore button;
    TBitmaps images = ButtonImages(false);
    PixelBuffer24 clip = MinimizeMask();
    clip.SetPixel(10, 10, kMagenta);
    images.Add(clip, biClip);
    button.SetImages(images);
    EXPECT_EQ(button.HotRegion()->PixelCount(), 421);
    EXPECT_FALSE(button.MouseUp(true, 10, 10).click);
    EXPECT_TRUE(button.MouseUp(true, 11, 10).click);
}

// Used when the pointer goes away without a last move outside the region. Leaving twice must
// report it once, or an owner would see an extra leave.
TEST(RegionBtCore, LeavingTheButtonReturnsToNormal) {
    RegionBtCore button;
    button.SetShowHotHint(true);
    button.SetImages(ButtonImages(false));
    button.MouseMove(5, 5, false);
    const RegionBtActions a = button.MouseLeave();
    EXPECT_TRUE(a.leaveHot);
    EXPECT_EQ(a.hint, RegionBtActions::Hint::Off);
    EXPECT_EQ(a.cursor, RegionBtActions::Cursor::Default);
    EXPECT_EQ(button.State(), biNormal);
    EXPECT_FALSE(button.Hot());
    // A second leave changes nothing more.
    EXPECT_FALSE(button.MouseLeave().leaveHot);
}

TEST(RegionBtCore, ChangingTheKeyColourRebuildsTheRegions) {
    RegionBtCore button;
    button.SetImages(ButtonImages(false));
    // With magenta as the key, the region turns into the three corner pixels, and a corner that
    // was dead before is now hot.
    button.SetRegionColor(0xFF00FF); // magenta as a colour value
    EXPECT_EQ(button.HotRegion()->PixelCount(), 3);
    EXPECT_TRUE(button.InHotRegion(0, 0));
}

} // namespace
} // namespace quillfox
