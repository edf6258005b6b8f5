#pragma once

#include <QIcon>

namespace quillfox {

// The glyphs of the main window's small buttons, drawn by code so that they stay sharp at any
// scale: a magnifier (search row), a gear (configuration), a globe (the news service's page)
// and an "i" (About).
QIcon SearchGlyph();
QIcon ConfigGlyph();
QIcon GlobeGlyph();
QIcon InfoGlyph();

} // namespace quillfox
