#!/usr/bin/env bash
# The first Show of a headline to its item page painted, against a bare QWebEngineView process
# showing the same page from its start to painted, in one run.
#   bash bench/shell/run_first_show.sh [BUILD_DIR]   (default build; needs an X server in DISPLAY)
# The program's time runs from the Show click; the bare side's from its process start.
# RUNS=N sets the number of alternating runs of each side (default 7); window_steps.py tells
# how each side is measured.
set -euo pipefail
build=${1:-build}
here=$(dirname "$(realpath "$0")")
cmake --build "$build" -j2 --target shown_window_bench shown_window_capture bare_steps_bench >/dev/null
exec python3 "$here/window_steps.py" first "$build"
