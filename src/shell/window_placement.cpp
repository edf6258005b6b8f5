#include "shell/window_placement.h"

#include <algorithm>

namespace quillfox {

namespace {

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

} // namespace

WindowOrigin PlaceOnScreens(int left, int top, int width, int titleHeight,
                            const std::vector<ScreenRect>& screens, const ScreenRect& primaryAvailable) {
    const ScreenRect titleBar{left, top, std::max(width, 1), std::max(titleHeight, 1)};
    for (const ScreenRect& screen : screens) {
        if (Overlaps(titleBar, screen))
            return {left, top};
    }
    // Keep the stored position as far as the primary screen allows, preferring its top-left
    // corner when the window is larger than the screen.
    const int maxLeft = primaryAvailable.left + std::max(0, primaryAvailable.width - width);
    const int maxTop = primaryAvailable.top + std::max(0, primaryAvailable.height - titleHeight);
    return {std::clamp(left, primaryAvailable.left, maxLeft), std::clamp(top, primaryAvailable.top, maxTop)};
}

} // namespace quillfox
