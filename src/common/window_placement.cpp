/*
 * Fits stored window bounds to the present screens. The size is raised to the minimum, then capped
 * by the largest screen and by the one that shows the title bar; the position changes only when no
 * screen shows it.
 */
#include "common/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace quillfox {

namespace {

// In 64 bits: stored values come from a file and may lie anywhere in 32 bits.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    const auto end = [](int start, int extent) { return std::int64_t{start} + extent; };
    // The comparisons are strict, so rectangles that merely touch do not overlap: a window at left
    // 1920 is off a screen covering 0 to 1919.
    return a.left < end(b.left, b.width) && b.left < end(a.left, a.width) && a.top < end(b.top, b.height) &&
           b.top < end(a.top, a.height);
}

ScreenRect TitleBar(const TWindowBounds& window, int titleHeight) {
    return {window.Left, window.Top, std::max(window.Width, 1), std::max(titleHeight, 1)};
}

} // namespace

TWindowBounds FitWindowBounds(const TWindowBounds& stored, const TWindowLimits& limits,
                              const std::vector<TScreenArea>& screens) {
    TWindowBounds fitted{stored.Left, stored.Top, std::max(stored.Width, limits.MinWidth),
                         std::max(stored.Height, limits.MinHeight)};
    if (screens.empty())
        return fitted;
    const auto fitInto = [&](const ScreenRect& area) {
        // The cap never falls below the minimum, so a window may stay wider than a very small
        // screen.
        fitted.Width = std::min(fitted.Width, std::max(area.width, limits.MinWidth));
        fitted.Height = std::min(fitted.Height, std::max(area.height, limits.MinHeight));
    };
    // First no larger than the largest screen, so that the title bar found next is the one the
    // window really has.
    ScreenRect largest;
    for (const TScreenArea& screen : screens) {
        largest.width = std::max(largest.width, screen.Available.width);
        largest.height = std::max(largest.height, screen.Available.height);
    }
    fitInto(largest);
    const ScreenRect titleBar = TitleBar(fitted, limits.TitleHeight);
    // The full geometry counts here, so a title bar beneath a panel is still on its screen. If it
    // spans several screens, the first in the list wins.
    const auto home = std::find_if(screens.begin(), screens.end(), [&](const TScreenArea& screen) {
        return Overlaps(titleBar, screen.Geometry);
    });
    fitInto(home != screens.end() ? home->Available : screens.front().Available);

    if (home == screens.end()) {
        const ScreenRect& area = screens.front().Available;
        const auto within = [](int value, int start, int room) {
            // An area of width 1920 from 0 and a window 800 wide leave 1120 of room, so a left of
            // 3000 becomes 1120. Negative room counts as 0, since clamp needs ordered bounds.
            return std::clamp(value, start, start + std::max(0, room));
        };
        fitted.Left = within(fitted.Left, area.left, area.width - fitted.Width);
        fitted.Top = within(fitted.Top, area.top, area.height - fitted.Height);
    }
    return fitted;
}

} // namespace quillfox
