#pragma once

#include "shell/single_instance.h"

class QWidget;

namespace quillfox {

// Brings a top-level window back for the user: shown, not iconified (also when it was iconified
// before it was hidden), raised above the other windows and active. `launch` is what a later start
// handed over (empty for the tray icon's click): its activation token or startup id lets the
// window system raise the window for that launch.
//
// Under Wayland the program cannot un-minimise or raise its window, and it cannot learn whether
// the compositor holds it minimised. With an activation token the compositor is asked to
// activate the window, which brings a minimised window back; without one (or where the
// compositor has no activation), the window is mapped anew, which every compositor shows.
void BringWindowBack(QWidget* window, const OpenRequest& launch = {});

} // namespace quillfox
