#!/usr/bin/env bash
# Main window shown to its headline list filled from the loopback news service, against the
# download alone (curl) plus a bare QTreeWidget filled with the same captions, in one run.
#   bash bench/shell/run_feed_list.sh [BUILD_DIR]   (default build; needs an X server in DISPLAY)
# The program's time runs from the window's Show event to the list holding its rows.
# RUNS=N sets the number of alternating runs of each side (default 7); window_steps.py tells
# how each side is measured.
set -euo pipefail
build=${1:-build}
here=$(dirname "$(realpath "$0")")
cmake --build "$build" -j2 --target shown_window_bench shown_window_capture bare_steps_bench >/dev/null
exec python3 "$here/window_steps.py" list "$build"
