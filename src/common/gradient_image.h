#pragma once

#include "common/color.h"

#include <QColor>
#include <QImage>

class QLabel;
class QWidget;

namespace quillfox {

// A deep copy of a core picture as a Qt image.
QImage ToQImage(const PixelBuffer24& picture);

// A colour's red, green and blue as the core takes them.
RgbColor ToRgbColor(const QColor& color);

// Makes `widget` paint its whole background in `color`.
void FillBackground(QWidget* widget, const QColor& color);

// Replaces the picture of `image` with a gradient of its current size, from `corner` at the
// top-left towards `base`. Painted once; it is not redrawn when the label is resized.
void PaintGradient(RgbColor corner, const QColor& base, QLabel* image);

// The same, with `base` resolved from the background colour that `panel` paints with.
void PaintGradient(RgbColor corner, const QWidget* panel, QLabel* image);

} // namespace quillfox
