#pragma once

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

    friend bool operator==(const TWindowPositions&, const TWindowPositions&) = default;
};

} // namespace quillfox
