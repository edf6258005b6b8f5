#pragma once

#include <QFont>
#include <QString>

namespace quillfox {

// A font of the windows' design, by pixel height. Where the design's family is missing, a family
// of similar width is preferred over the desktop's wider default sans face, so that the texts
// fit the places the design gave them.
QFont WindowFont(const QString& family, int pixels, bool bold = false);

// The windows' own face (Tahoma, 11 pixels) and the title bars' caption face (Arial, 11 pixels, bold).
QFont WindowTextFont();
QFont WindowCaptionFont();

} // namespace quillfox
