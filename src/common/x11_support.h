#pragma once

// The X11 connection Qt opened, for what Qt offers no call for. Users link PkgConfig::XCB.

#include <xcb/xcb.h>

#include <string_view>

namespace quillfox {

// Qt's connection to the X server; null when the program does not run on X11.
xcb_connection_t* X11Connection();

// The first screen's root window of `connection`.
xcb_window_t X11RootWindow(xcb_connection_t* connection);

// The atom named `name`, made when it does not exist yet; XCB_ATOM_NONE when the server fails.
xcb_atom_t X11Atom(xcb_connection_t* connection, std::string_view name);

} // namespace quillfox
