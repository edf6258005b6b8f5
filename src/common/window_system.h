#pragma once

namespace quillfox {

// What the window system lets the program do with its own top-level windows.
//
// A Wayland client cannot place its windows, read where they are, raise or un-minimise them by
// itself: the compositor does all that. Under X11 the program can, and a window manager (when
// one runs) carries out what the program asks for.

// True when the program's windows are Wayland surfaces.
bool IsWaylandSession();

// True when the window system keeps and applies the positions the program gives its windows
// (X11), false when it places them itself (Wayland).
bool ProgramPlacesWindows();

// True when something will carry out a request to maximise a window: a Wayland compositor, or
// an X11 window manager that announces maximised states. An X11 display without a window manager
// does nothing with such a request.
bool WindowSystemMaximizes();

} // namespace quillfox
