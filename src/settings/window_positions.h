#pragma once

#include "common/window_placement.h"

#include <cstdint>

namespace quillfox {

// Saved bounds of the main window (left, top, client width, client height) and of the
// description window, as the settings file keeps them. Zero until read; DefaultSettings
// (settings_model.h) gives the defaults.
struct TWindowPositions {
    std::int32_t MainX = 0;
    std::int32_t MainY = 0;
    std::int32_t MainW = 0;
    std::int32_t MainH = 0;
    std::int32_t DescrX = 0;
    std::int32_t DescrY = 0;
    std::int32_t DescrW = 0;
    std::int32_t DescrH = 0;

    TWindowBounds Main() const { return {MainX, MainY, MainW, MainH}; }
    TWindowBounds Descr() const { return {DescrX, DescrY, DescrW, DescrH}; }
    // Keeps `bounds` as the main or the description window's. With `sizeOnly` (the window system
    // places windows itself, as on Wayland, and the program never learns where they are) the
    // stored place stays as it was.
    void KeepMain(const TWindowBounds& bounds, bool sizeOnly) {
        Keep(bounds, sizeOnly, MainX, MainY, MainW, MainH);
    }
    void KeepDescr(const TWindowBounds& bounds, bool sizeOnly) {
        Keep(bounds, sizeOnly, DescrX, DescrY, DescrW, DescrH);
    }

    friend bool operator==(const TWindowPositions&, const TWindowPositions&) = default;

private:
    static void Keep(const TWindowBounds& bounds, bool sizeOnly, std::int32_t& x, std::int32_t& y,
                     std::int32_t& width, std::int32_t& height) {
        if (!sizeOnly) {
            x = bounds.Left;
            y = bounds.Top;
        }
        width = bounds.Width;
        height = bounds.Height;
    }
};

} // namespace quillfox
