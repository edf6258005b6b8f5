#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb), so that the windows of tests that run side by
# side, or of the desktop the tests are started from, never take each other's focus or keys.
# With --window-manager a real EWMH window manager (openbox) manages the display, for tests of
# what only a window manager does: moving a window for the program, iconifying and restoring
# it, and the clicks it takes for itself. The display, the window manager and their temporary
# home go when the command ends; its exit status is returned.
#   run-on-own-display.sh [--window-manager] COMMAND [ARGUMENT...]
set -euo pipefail

window_manager=no
if [ "${1:-}" = "--window-manager" ]; then
  window_manager=yes
  shift
fi

# Waits up to 30 seconds until `test ARGUMENT...` holds.
wait_until() {
  for _ in $(seq 300); do
    test "$@" && return 0
    sleep 0.1
  done
  return 1
}

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -noreset: the server stays as it is when its last client goes (a helper program of the test,
# say), instead of refusing connections while it starts over.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until -s "$work/display" || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

if [ "$window_manager" = yes ]; then
  # openbox runs its startup command once it manages the display.
  mkdir -p "$work/home"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_until -e "$work/ready" || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
fi

"$@"
