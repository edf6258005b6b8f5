#pragma once

#include <cstdint>

namespace quillfox {

// Saved bounds of the main window (left, top, client width, client height) and of the
// description window, as the settings file keeps them.
struct TWindowPositions {
    std::int32_t MainX = 120;
    std::int32_t MainY = 120;
    std::int32_t MainW = 380;
    std::int32_t MainH = 250;
    std::int32_t DescrX = 0;
    std::int32_t DescrY = 0;
    std::int32_t DescrW = 450;
    std::int32_t DescrH = 340;

    friend bool operator==(const TWindowPositions&, const TWindowPositions&) = default;
};

} // namespace quillfox
