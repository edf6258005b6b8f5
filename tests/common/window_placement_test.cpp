/*
 * Pins where a stored window opens again, given its stored bounds, the size limits and the
 * screens. FitWindowBounds holds the size between the minimum and the screen's available area,
 * keeps the position while the title bar can be reached on some screen, and otherwise moves the
 * window onto the primary screen, listed first here. The tables run from ordinary positions to the
 * ends of the int range, then to a screen below the minimum and to no screen at all.
 */
#include "common/window_placement.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(FitWindowBounds, KeepsAReachableTitleBarAndMovesALostWindowOntoThePrimaryScreen) {
    // The first rectangle is the whole screen, the second the part left for windows, here 40
    // pixels lower at the foot. Lost windows are held to the second: 1040 - 250 gives the top of
    // 790.
    const TScreenArea primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    const TScreenArea right{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        int left, top;
        int expectedLeft, expectedTop;
    };
    // The screens end at 1920 + 1280 = 3200, so a window at 4000 is lost: its left edge becomes
    // 1920 - 380 = 1540, while its top of 200 fits and stays. At -300 the window keeps its place,
    // as 80 of its 380 pixels are still on the screen.
    const Case cases[] = {
        {"default position", 120, 120, 120, 120},
        {"on the second screen", 2000, 300, 2000, 300},
        {"title bar partly off the left edge", -300, 10, -300, 10},
        {"screen that is gone", 4000, 200, 1540, 200},
        {"far above every screen", 100, -5000, 100, 0},
        {"below every screen", 100, 3000, 100, 790},
        {"far left and below", -5000, 2000, 0, 790},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowBounds({c.left, c.top, 380, 250}, {380, 250, 20}, {primary, right}),
                  (TWindowBounds{c.expectedLeft, c.expectedTop, 380, 250}))
            << c.name;
}

TEST(FitWindowBounds, AWindowWiderThanThePrimaryScreenFillsItsWidth) {
    const TScreenArea primary{{0, 0, 800, 600}, {0, 0, 800, 600}};
    // The width is cut from 1000 to 800, which leaves 0 as the only left edge; the top of 50 fits
    // and stays.
    EXPECT_EQ(FitWindowBounds({5000, 50, 1000, 250}, {380, 250, 20}, {primary}),
              (TWindowBounds{0, 50, 800, 250}));
}

// Stored bounds from a file may say anything: the window opens within its screen's available
// area and never smaller than its minimum, on the screen its title bar lies on.
TEST(FitWindowBounds, HoldsEveryStoredSizeToTheScreenAndTheMinimum) {
    constexpr int kMax = 2147483647;
    // 2147483648 does not fit an int, so the smallest int is written as a difference.
    constexpr int kMin = -2147483647 - 1;
    const TScreenArea primary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
    const TScreenArea right{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}};
    const std::vector<TScreenArea> screens{primary, right};
    const TWindowLimits limits{380, 250, 20};
    struct Case {
        const char* name;
        TWindowBounds stored;
        TWindowBounds expected;
    };
    // Sums such as kMax + 380 do not fit an int, so edges cannot be computed in 32 bits. A
    // position that is kept is not moved to suit the size: {100, 100, 2500, 1300} shrinks to 1920
    // by 1040 and stays at 100, 100. In the last case the size is held first; cut to 1920, the
    // window would end at -998080, so it moves to 0.
    const Case cases[] = {
        {"default", {120, 120, 380, 250}, {120, 120, 380, 250}},
        {"below the minimum", {120, 120, 100, 100}, {120, 120, 380, 250}},
        {"largest 32-bit size", {0, 0, kMax, kMax}, {0, 0, 1920, 1040}},
        {"largest size on the larger screen", {2000, 10, kMax, kMax}, {2000, 10, 2560, 1400}},
        {"larger than the screen it lies on", {100, 100, 2500, 1300}, {100, 100, 1920, 1040}},
        {"largest position", {kMax, kMax, 380, 250}, {1540, 790, 380, 250}},
        {"smallest position", {kMin, kMin, 380, 250}, {0, 0, 380, 250}},
        {"everything at its largest", {kMax, kMax, kMax, kMax}, {0, 0, 1920, 1040}},
        {"everything at its smallest", {kMin, kMin, kMin, kMin}, {0, 0, 380, 250}},
        {"far left, as wide as all screens", {-1000000, 5, 2000000, 300}, {0, 5, 1920, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowBounds(c.stored, limits, screens), c.expected) << c.name;
}

TEST(FitWindowBounds, AScreenSmallerThanTheMinimumKeepsTheMinimum) {
    // The available 320 by 180 is less than the minimum of 380 by 250; the minimum wins and the
    // window reaches past the screen.
    const TScreenArea small{{0, 0, 320, 200}, {0, 0, 320, 180}};
    EXPECT_EQ(FitWindowBounds({0, 0, 5000, 5000}, {380, 250, 20}, {small}), (TWindowBounds{0, 0, 380, 250}));
}

TEST(FitWindowBounds, WithoutScreensOnlyTheMinimumApplies) {
    // With no screen to hold it to, the height of 9000 and the position stay; only the width rises
    // from 100 to 380.
    EXPECT_EQ(FitWindowBounds({7, 8, 100, 9000}, {380, 250, 20}, {}), (TWindowBounds{7, 8, 380, 9000}));
}

} // namespace
} // namespace quillfox
