#include "controls/window_font.h"

#include <QStringList>

namespace quillfox {

QFont WindowFont(const QString& family, int pixels, bool bold) {
    QFont font;
    // Liberation Sans and Arimo keep Arial's widths. Tahoma is narrower than Arial: DejaVu Sans
    // Condensed (which the setup script installs) and Liberation Sans Narrow are narrower still,
    // so a text that fits with Tahoma fits with them.
    const bool arialWide = family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0;
    if (arialWide)
        font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("DejaVu Sans Condensed")});
    else
        font.setFamilies(
            {family, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont WindowTextFont() { return WindowFont(QStringLiteral("Tahoma"), 11); }

QFont WindowCaptionFont() { return WindowFont(QStringLiteral("Arial"), 11, true); }

} // namespace quillfox
