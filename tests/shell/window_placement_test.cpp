/*
 * Checks that a 20-pixel-high title bar still showing on a screen keeps its origin, and that a
 * lost one is clamped into the primary screen's available area.
 */
#include "shell/window_placement.h"

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(PlaceOnScreens, KeepsAReachableTitleBarAndMovesALostOneOntoThePrimaryScreen) {
    const ScreenRect primary{0, 0, 1920, 1080};
    // Shorter than the screen, so the cases tell the two apart: a top of 3000 becomes 1040 - 20 =
    // 1020, not 1060.
    const ScreenRect primaryAvailable{0, 0, 1920, 1040};
    const ScreenRect right{1920, 0, 1280, 1024};
    const std::vector<ScreenRect> screens{primary, right};
    struct Case {
        const char* name;
        int left, top;
        WindowOrigin expected;
    };
    // With a width of 380, left -300 stays because 80 pixels still show, while 4000 becomes 1920 -
    // 380 = 1540.
    const Case cases[] = {
        {"default position", 120, 120, {120, 120}},
        {"on the second screen", 2000, 300, {2000, 300}},
        {"title bar partly off the left edge", -300, 10, {-300, 10}},
        {"screen that is gone", 4000, 200, {1540, 200}},
        {"far above every screen", 100, -5000, {100, 0}},
        {"below every screen", 100, 3000, {100, 1020}},
        {"far left and below", -5000, 2000, {0, 1020}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.left, c.top, 380, 20, screens, primaryAvailable), c.expected) << c.name;
}

TEST(PlaceOnScreens, AWindowWiderThanThePrimaryScreenStartsAtItsLeftEdge) {
    const ScreenRect primary{0, 0, 800, 600};
    // Right-aligning would give 800 - 1000 = -200, so the left edge has to win; the top of 50
    // already fits and stays.
    EXPECT_EQ(PlaceOnScreens(5000, 50, 1000, 20, {primary}, primary), (WindowOrigin{0, 50}));
}

} // namespace
} // namespace quillfox
