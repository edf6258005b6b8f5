/*
 * Carries core pixel buffers into Qt and paints them on labels. The panel overload only resolves a
 * colour and calls the other, which sizes the gradient from the label and passes it through
 * ToQImage.
 */
#include "common/gradient_image.h"

#include "common/support.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace quillfox {

QImage ToQImage(const PixelBuffer24& picture) {
    if (picture.width == 0 || picture.height == 0)
        return QImage(picture.width, picture.height, QImage::Format_RGB888);
    // The stride is given because QImage otherwise expects rows aligned to four bytes: a width of
    // 5 takes 15 bytes here, not 16.
    const QImage view(picture.bytes.data(), picture.width, picture.height, picture.width * 3,
                      QImage::Format_RGB888);
    // `view` only borrows the bytes of `picture`; the copy owns its own and may outlive it.
    return view.copy();
}

RgbColor ToRgbColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

void FillBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void PaintGradient(RgbColor corner, const QColor& base, QLabel* image) {
    const PixelBuffer24 picture = GradientPixels(image->width(), image->height(), corner, ToRgbColor(base));
    image->setPixmap(QPixmap::fromImage(ToQImage(picture)));
}

void PaintGradient(RgbColor corner, const QWidget* panel, QLabel* image) {
    PaintGradient(corner, panel->palette().color(panel->backgroundRole()), image);
}

} // namespace quillfox
