/*
 * Answers what the window system does with the program's windows, from Qt's platform name and,
 * outside Wayland, from properties of the X11 root window. The maximise query first confirms that
 * a window manager runs, then looks for both maximised states among those it announces. Nothing is
 * cached, so each query waits for the server's replies afresh.
 */
#include "common/window_system.h"

#include "common/x11_support.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillfox {

namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

Reply WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     std::uint32_t longs) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, longs);
    // XCB allocates the reply with malloc, hence std::free; on an error the result is null, and
    // callers must test for it.
    return Reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

// The first 32-bit value of a property, when it has one.
xcb_window_t FirstWindow(const Reply& reply) {
    // A property that does not exist comes back as a reply with format 0, not as null.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
    return window;
}

// An EWMH window manager runs: the root's check window names itself as its own check window.
bool EwmhWindowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = X11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t child = FirstWindow(WindowProperty(connection, root, check, XCB_ATOM_WINDOW, 1));
    // The root's property can outlive its window manager, so the child must still exist and name
    // itself.
    return child != XCB_WINDOW_NONE &&
           FirstWindow(WindowProperty(connection, child, check, XCB_ATOM_WINDOW, 1)) == child;
}

bool X11WindowManagerMaximizes() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr)
        return false;
    const xcb_window_t root = X11RootWindow(connection);
    if (root == XCB_WINDOW_NONE || !EwmhWindowManagerRuns(connection, root))
        return false;
    const xcb_atom_t vertical = X11Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = X11Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const Reply supported =
        WindowProperty(connection, root, X11Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The length is in bytes: 40 bytes hold 10 atoms.
    const auto* end = atoms + xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, end, vertical) != end && std::find(atoms, end, horizontal) != end;
}

} // namespace

// The prefix also matches platform names such as "wayland-egl".
bool IsWaylandSession() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool ProgramPlacesWindows() { return !IsWaylandSession(); }

// Under Wayland the X11 query is skipped.
bool WindowSystemMaximizes() { return IsWaylandSession() || X11WindowManagerMaximizes(); }

} // namespace quillfox
