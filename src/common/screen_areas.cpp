/*
 * Converts Qt's screens into plain rectangles, full and available, for the window placement.
 */
#include "common/screen_areas.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillfox {

namespace {

ScreenRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

TScreenArea AreaOf(const QScreen& screen) {
    return {RectOf(screen.geometry()), RectOf(screen.availableGeometry())};
}

} // namespace

std::vector<TScreenArea> CurrentScreenAreas() {
    std::vector<TScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return areas;
    // FitWindowBounds falls back to the front entry, so the primary screen must come first; the
    // loop skips it by pointer to avoid listing it twice.
    areas.push_back(AreaOf(*primary));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(AreaOf(*screen));
    }
    return areas;
}

} // namespace quillfox
