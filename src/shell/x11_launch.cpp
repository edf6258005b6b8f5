/*
 * Tells the window manager and the startup notification listeners that a window answers a given
 * launch. CompleteX11Launch sets the id on the window, asks for activation when StartupIdTime
 * finds a time, and broadcasts the text from StartupRemoveMessage. The requests queue on one
 * connection in that order and are flushed at the end.
 */
#include "shell/x11_launch.h"

#include "common/x11_support.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace quillfox {

namespace {

// A client message carries 20 bytes of a startup notification message; the message goes out in
// as many as it needs, the first of the type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO,
// and ends with a zero byte.
constexpr std::size_t kBytesPerMessage = 20;
// _NET_ACTIVE_WINDOW's source indication for a request of an application.
constexpr std::uint32_t kSourceApplication = 1;

xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type, std::uint8_t format) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.window = window;
    event.type = type;
    return event;
}

void SendToRoot(xcb_connection_t* connection, xcb_window_t root, const xcb_client_message_event_t& event,
                std::uint32_t mask) {
    xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

void SendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t sender,
                        const QByteArray& message) {
    const xcb_atom_t begin = X11Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11Atom(connection, "_NET_STARTUP_INFO");
    // The zero byte counts towards the length: a text of 19 bytes fills one message, one of 20
    // needs a second.
    const QByteArray bytes = message + '\0';
    for (qsizetype sent = 0; sent < bytes.size(); sent += qsizetype(kBytesPerMessage)) {
        xcb_client_message_event_t event = ClientMessage(sender, sent == 0 ? begin : more, 8);
        // The last piece may be shorter; the rest of its data stays zero from ClientMessage.
        const std::size_t count = std::min<std::size_t>(kBytesPerMessage, std::size_t(bytes.size() - sent));
        std::memcpy(event.data.data8, bytes.constData() + sent, count);
        SendToRoot(connection, root, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

} // namespace

unsigned StartupIdTime(const QByteArray& startupId) {
    // The last marker counts, as the text before it may hold another. For "x_TIME12345" it is
    // found at 1 and the digits start at 6; "x_TIME12z" fails to convert and gives 0.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const unsigned time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

QByteArray StartupRemoveMessage(const QByteArray& startupId) {
    const bool quoted = std::any_of(startupId.begin(), startupId.end(),
                                    [](char c) { return c == ' ' || c == '"' || c == '\\'; });
    if (!quoted)
        return "remove: ID=" + startupId;
    QByteArray value;
    for (const char c : startupId) {
        // Spaces need only the surrounding quotes, while quotes and backslashes also get a
        // backslash: the id a "b becomes "a \"b".
        if (c == '"' || c == '\\')
            value += '\\';
        value += c;
    }
    return "remove: ID=\"" + value + '"';
}

void CompleteX11Launch(QWidget* window, const QByteArray& startupId) {
    // The created test must come before winId(), which would otherwise create a native window
    // itself.
    if (startupId.isEmpty() || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = X11RootWindow(connection);

    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, X11Atom(connection, "_NET_STARTUP_ID"),
                        X11Atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(startupId.size()),
                        startupId.constData());
    // Zero stands for a missing time, and no activation is requested then; the property and the
    // remove message still go out.
    if (const unsigned time = StartupIdTime(startupId); time != 0) {
        xcb_client_message_event_t activate =
            ClientMessage(id, X11Atom(connection, "_NET_ACTIVE_WINDOW"), 32);
        activate.data.data32[0] = kSourceApplication;
        activate.data.data32[1] = time;
        // Window managers select substructure redirection on the root window, so this mask gets
        // the request to them.
        SendToRoot(connection, root, activate,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    }
    SendStartupMessage(connection, root, id, StartupRemoveMessage(startupId));
    // xcb only buffers requests; without the flush they could sit unsent.
    xcb_flush(connection);
}

} // namespace quillfox
