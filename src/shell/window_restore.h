#pragma once

class QWidget;

namespace quillfox {

// Brings a top-level window back for the user: shown, not iconified (also when it was iconified
// before it was hidden), raised above the other windows and active.
void BringWindowBack(QWidget* window);

} // namespace quillfox
