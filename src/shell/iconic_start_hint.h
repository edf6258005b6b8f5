#pragma once

class QWidget;

namespace quillfox {

// Makes the next showing of the hidden top-level `window` a normal one under X11.
//
// When the program iconifies a window, Qt also sets the window's start hint (WM_HINTS
// initial_state) to iconic. When the window manager later restores the window (the user's click
// on a task bar), Qt takes note of the new state but leaves the hint as it was, and it keeps the
// hint until the program itself changes the window's state again. The window manager reads the
// hint each time the hidden window is mapped again, so the window would come back as an icon.
// This sets a start hint of "iconic" back to "normal". It does nothing when the program does not
// run on X11 or the window has no native window yet.
void ClearIconicStartHint(QWidget* window);

} // namespace quillfox
