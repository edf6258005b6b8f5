#pragma once

#include "common/color.h"

#include <QColor>

namespace quillfox {

// The colours the program's windows share.
inline const QColor kWindowColor(0xD9, 0xDC, 0xEA);    // window and list background
inline const QColor kTitleBarColor(0x63, 0x6D, 0x82);  // title bars, the tray animation's outline
inline const QColor kBottomBarColor(0xBE, 0xC4, 0xDC); // button bars
// The top-left corner of the title bars' gradient, which runs towards kTitleBarColor.
inline constexpr RgbColor kTitleGradientCorner{0xA4, 0xAB, 0xB9};

} // namespace quillfox
