#include "common/gradient_image.h"

#include "common/support.h"

#include <QLabel>
#include <QPixmap>

namespace quillfox {

QImage ToQImage(const PixelBuffer24& picture) {
    if (picture.width == 0 || picture.height == 0)
        return QImage(picture.width, picture.height, QImage::Format_RGB888);
    const QImage view(picture.bytes.data(), picture.width, picture.height, picture.width * 3,
                      QImage::Format_RGB888);
    return view.copy();
}

void PaintGradient(RgbColor corner, const QColor& base, QLabel* image) {
    const QColor resolved = base.toRgb();
    const RgbColor baseRgb{static_cast<std::uint8_t>(resolved.red()),
                           static_cast<std::uint8_t>(resolved.green()),
                           static_cast<std::uint8_t>(resolved.blue())};
    const PixelBuffer24 picture = GradientPixels(image->width(), image->height(), corner, baseRgb);
    image->setPixmap(QPixmap::fromImage(ToQImage(picture)));
}

void PaintGradient(RgbColor corner, const QWidget* panel, QLabel* image) {
    PaintGradient(corner, panel->palette().color(panel->backgroundRole()), image);
}

} // namespace quillfox
