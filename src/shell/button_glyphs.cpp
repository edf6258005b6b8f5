/*
 * Paints four small icons from shapes in a 16 x 16 design. The glyph functions hand DrawIcon a
 * painting routine in design coordinates; DrawIcon runs it once per pixel size and gathers the
 * pictures in one icon.
 */
#include "shell/button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace quillfox {

namespace {

const QColor kInk(0x3A, 0x44, 0x5C);
const QColor kAccent(0x2E, 0x6D, 0xB4);

// Paints a 16 x 16 design at 1x and 2x into one icon.
QIcon DrawIcon(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        // A new pixmap's pixels are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At scale 2 a design point of 2.5 lands on pixel 5 of a 32 x 32 pixmap.
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        // Set after painting: a painter opened on a pixmap with ratio 2 scales by itself, and with
        // the scale above the drawing would come out twice too large.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon SearchGlyph() {
    return DrawIcon([](QPainter& p) {
        p.setPen(QPen(kInk, 1.8));
        p.setBrush(QColor(0xE8, 0xF0, 0xFA));
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.8, 9.8), QPointF(13.5, 13.5));
    });
}

QIcon ConfigGlyph() {
    return DrawIcon([](QPainter& p) {
        QPainterPath gear;
        const QPointF centre(8, 8);
        constexpr int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Sixteen points stand 22.5 degrees apart; even ones lie on radius 7.0 as tooth tips,
            // odd ones on 5.2 as the gaps.
            const double angle = i * M_PI / teeth;
            const double radius = (i % 2 == 0) ? 7.0 : 5.2;
            const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            i == 0 ? gear.moveTo(point) : gear.lineTo(point);
        }
        gear.closeSubpath();
        gear.addEllipse(centre, 2.2, 2.2);
        // The hub circle lies inside the outline, so odd-even filling leaves it as a hole.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(0x8A, 0x93, 0xA8));
        p.drawPath(gear);
    });
}

QIcon GlobeGlyph() {
    return DrawIcon([](QPainter& p) {
        const QRectF ball(1.5, 1.5, 13, 13);
        p.setPen(QPen(kAccent, 1.2));
        p.setBrush(QColor(0xD6, 0xE8, 0xFA));
        p.drawEllipse(ball);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    });
}

QIcon InfoGlyph() {
    return DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.6, 2, 2));
        p.drawRoundedRect(QRectF(7, 6.6, 2, 6), 0.8, 0.8);
    });
}

} // namespace quillfox
