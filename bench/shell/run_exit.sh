#!/usr/bin/env bash
# Exit with the description window open to the end of the process, against a bare
# QWebEngineView program with the same page shown quitting, in one run.
#   bash bench/shell/run_exit.sh [BUILD_DIR]   (default build; needs an X server in DISPLAY)
# Timed from just before the exit path runs (printed by the harness) to the process's end.
# RUNS=N sets the number of alternating runs of each side (default 7); window_steps.py tells
# how each side is measured.
set -euo pipefail
build=${1:-build}
here=$(dirname "$(realpath "$0")")
cmake --build "$build" -j2 --target shown_window_bench shown_window_capture bare_steps_bench >/dev/null
exec python3 "$here/window_steps.py" exit "$build"
