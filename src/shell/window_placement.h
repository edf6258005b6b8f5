#pragma once

#include <vector>

namespace quillfox {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct WindowOrigin {
    int left = 0;
    int top = 0;

    friend bool operator==(const WindowOrigin&, const WindowOrigin&) = default;
};

// Where a window opens whose stored top-left corner is (left, top). A window whose title bar
// (its top `titleHeight` rows) would lie on no screen could never be dragged back, so it is
// moved into the primary screen's available area; any other position is kept as stored.
WindowOrigin PlaceOnScreens(int left, int top, int width, int titleHeight,
                            const std::vector<ScreenRect>& screens, const ScreenRect& primaryAvailable);

} // namespace quillfox
