#!/usr/bin/env bash
# Runs a command as a client of a real Wayland compositor: KWin (kwin_wayland) in windowed mode
# on an X display of its own (Xvfb), with a private session bus and a runtime folder of its own.
# The command sees WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland, no DISPLAY (the program runs
# natively, never through X11), KWIN_TEST_DISPLAY naming the X display that shows the
# compositor's output (for screenshots) and KWIN_TEST_LOG the compositor's log. The compositor,
# the bus, the display and their temporary home go when the command ends; its exit status is
# returned.
set -euo pipefail
source "$(dirname "$0")/session-support.sh"

start_xvfb
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
start_session_bus

# kwin_wayland carries a file capability (CAP_SYS_RESOURCE) that a container may not grant, and
# then it cannot be started by its path; started through the dynamic loader it runs without the
# capability, which it only needs for real-time scheduling. KWin then no longer recognises its
# own name and takes its own Qt platform only when told so.
kwin=(/usr/bin/kwin_wayland)
if ! "${kwin[@]}" --version >/dev/null 2>&1; then
  loader=$(find /lib64 /lib /usr/lib -maxdepth 2 -name 'ld-linux*.so.*' 2>/dev/null | head -n1)
  kwin=("$loader" /usr/bin/kwin_wayland)
fi
socket=wayland-quillfox
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" KWIN_FORCE_OWN_QPA=1 \
  "${kwin[@]}" --x11-display "$x11_display" --socket "$socket" --no-lockscreen --width 1600 --height 1200 \
  >"$work/kwin.log" 2>&1 &
pids+=($!)
kwin_ready() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.kde.KWin 2>/dev/null | grep -q 'boolean true'
}
wait_for kwin_wayland kwin_ready

# By its full path: a command that gives itself another runtime folder still finds it.
export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$socket QT_QPA_PLATFORM=wayland
export KWIN_TEST_DISPLAY=$x11_display KWIN_TEST_LOG=$work/kwin.log
unset DISPLAY
"$@"
