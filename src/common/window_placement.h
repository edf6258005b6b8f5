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

// A screen as the window system reports it: its whole area, and the part of it that windows
// may use (without the desktop's panels).
struct TScreenArea {
    ScreenRect Geometry;
    ScreenRect Available;
};

// A window's bounds as the settings keep them: left, top, client width and client height.
struct TWindowBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TWindowBounds&, const TWindowBounds&) = default;
};

// What a window asks of its bounds: its minimum client size and the height of its title bar.
struct TWindowLimits {
    int MinWidth = 0;
    int MinHeight = 0;
    int TitleHeight = 0;
};

// The bounds a window opens with, from stored ones however large or far off. The size is at
// least the minimum and no larger than the available area of the screen the window opens on,
// unless that area is smaller than the minimum. That screen is the one its title bar (its top
// TitleHeight rows) lies on, and the position is kept as stored. A window whose title bar would
// lie on no screen (a screen that is gone) could never be dragged back: it opens on the primary
// screen, `screens.front()`, as near its stored position as its available area allows, whole
// where it fits. Without screens the stored bounds are only held to the minimum size. Where the
// window system does not let a program place its windows (Wayland), only the size takes effect.
TWindowBounds FitWindowBounds(const TWindowBounds& stored, const TWindowLimits& limits,
                              const std::vector<TScreenArea>& screens);

} // namespace quillfox
