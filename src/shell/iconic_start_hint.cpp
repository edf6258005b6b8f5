#include "shell/iconic_start_hint.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillfox {

namespace {

// WM_HINTS as the ICCCM lays it out: up to nine 32-bit fields, the first the flags that say which
// of the others hold a value, the third the state the window starts in when it is mapped.
constexpr std::size_t kHintFields = 9;
constexpr std::size_t kFlagsField = 0;
constexpr std::size_t kInitialStateField = 2;
constexpr std::uint32_t kStateHintFlag = 1U << 1;
constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

} // namespace

void ClearIconicStartHint(QWidget* window) {
    if (!window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());

    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_WM_HINTS || reply->format != 32)
        return;
    const std::size_t fields =
        std::min<std::size_t>(xcb_get_property_value_length(reply.get()) / 4, kHintFields);
    if (fields <= kInitialStateField)
        return;
    std::array<std::uint32_t, kHintFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), fields * 4);
    if ((hints[kFlagsField] & kStateHintFlag) == 0 || hints[kInitialStateField] != kIconicState)
        return;

    hints[kInitialStateField] = kNormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<std::uint32_t>(fields), hints.data());
    xcb_flush(connection);
}

} // namespace quillfox
