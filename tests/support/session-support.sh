# Shared by run-on-own-display.sh and run-under-compositor.sh (sourced): a temporary work
# folder, processes that end with the script, an X display of its own (Xvfb) and a private
# session bus.

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# wait_for WHAT COMMAND...: runs COMMAND until it succeeds, for up to 30 seconds; else says
# that WHAT did not start, shows the logs in the work folder and ends the script.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  echo "$what did not start" >&2
  cat "$work"/*.log >&2 || true
  exit 1
}

# Starts Xvfb on a free display (screen QUILLFOX_TEST_SCREEN, 1600x1200x24 unless given) and sets
# x11_display to its name (":N"). -noreset: the server stays as it is when its last client goes
# (a helper program of the test, say), instead of refusing connections while it starts over.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${QUILLFOX_TEST_SCREEN:-1600x1200x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for Xvfb test -s "$work/display"
  x11_display=":$(head -n1 "$work/display")"
}

# Starts a private session bus and exports DBUS_SESSION_BUS_ADDRESS.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$work/bus" 2>"$work/dbus.log" &
  pids+=($!)
  wait_for dbus-daemon test -s "$work/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}
