#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb), so that the windows of tests that run side by
# side, or of the desktop the tests are started from, never take each other's focus or keys.
# With --window-manager a real EWMH window manager (openbox) manages the display, for tests of
# what only a window manager does: moving a window for the program, iconifying and restoring
# it, and the clicks it takes for itself; the command then also gets a private session bus of
# its own (for a StatusNotifierItem tray). The display, the window manager, the bus and their
# temporary home go when the command ends; its exit status is returned.
# QUILLFOX_TEST_SCREEN sets the screen (width x height x depth; 1600x1200x24 unless given).
#   run-on-own-display.sh [--window-manager] COMMAND [ARGUMENT...]
set -euo pipefail

window_manager=no
if [ "${1:-}" = "--window-manager" ]; then
  window_manager=yes
  shift
fi
source "$(dirname "$0")/session-support.sh"

start_xvfb
export DISPLAY=$x11_display
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

if [ "$window_manager" = yes ]; then
  # openbox runs its startup command once it manages the display.
  mkdir -p "$work/home"
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for openbox test -e "$work/ready"
  start_session_bus
fi

"$@"
