#!/usr/bin/env bash
# A later Show of a headline to its item page painted (the second in the run), against a bare
# QWebEngineView showing a second page in the same process, in one run.
#   bash bench/shell/run_later_show.sh [BUILD_DIR]   (default build; needs an X server in DISPLAY)
# Both sides have shown one page before and left it to settle.
# RUNS=N sets the number of alternating runs of each side (default 7); window_steps.py tells
# how each side is measured.
set -euo pipefail
build=${1:-build}
here=$(dirname "$(realpath "$0")")
cmake --build "$build" -j2 --target shown_window_bench shown_window_capture bare_steps_bench >/dev/null
exec python3 "$here/window_steps.py" later "$build"
