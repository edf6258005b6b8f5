/*
 * Reaches the X server through the connection Qt owns, which callers must not close, and turns
 * failed lookups into null or the XCB "none" values.
 */
#include "common/x11_support.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace quillfox {

xcb_connection_t* X11Connection() {
    // Without an application object there is no native interface to ask.
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t X11RootWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t X11Atom(xcb_connection_t* connection, std::string_view name) {
    // The 0 lets the server create the atom; the name goes with its length, so it needs no
    // terminating null.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace quillfox
