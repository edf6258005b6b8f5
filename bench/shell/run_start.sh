#!/usr/bin/env bash
# Start to visible window and resident memory after start: the reader's main window against a
# bare Qt Widgets window (a program that links Qt Widgets alone), measured in one run.
#   bash bench/shell/run_start.sh [BUILD_DIR]   (default build; needs an X server in DISPLAY)
# Runs in a temporary home with a settings file already written (not a first run, no topic
# chosen), and points the update address at a closed loopback port.
set -euo pipefail
build=${1:-build}
cmake --build "$build" -j2 --target start_window_bench bare_window_bench >/dev/null
program=$(realpath "$build/bench/shell/start_window_bench")
bare=$(realpath "$build/bench/shell/bare_window_bench")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QUILLFOX_UPDATE_URL=http://127.0.0.1:9/update.ini QUILLFOX_FEED_BASE_URL=http://127.0.0.1:9/
# The first start writes the settings file, so later starts are not first runs; it also opens
# the About page, whose engine runs as root here only without its sandbox.
QTWEBENGINE_DISABLE_SANDBOX=1 "$program" >/dev/null 2>&1 || true

runs=${RUNS:-30}
hyperfine --warmup 3 --runs "$runs" -N --export-json "$home/start.json" "$bare" "$program" >/dev/null
out=$home/rss.txt
for _ in $(seq 7); do
  "$bare" >>"$out"
  "$program" >>"$out"
done
python3 - "$home/start.json" "$out" "$runs" <<'PY'
import json, statistics, sys
b, p = json.load(open(sys.argv[1]))["results"]
print(f"start to visible window: bare {b['median'] * 1000:.1f} ms, program {p['median'] * 1000:.1f} ms "
      f"-> {p['median'] / b['median']:.2f} x (medians of {sys.argv[3]}; fastest {b['min'] * 1000:.1f} / "
      f"{p['min'] * 1000:.1f} ms -> {p['min'] / b['min']:.2f} x)")
rows = [line.split() for line in open(sys.argv[2])]
rss = {mode: statistics.median(int(r[2]) for r in rows if r[0] == mode) for mode in ("bare", "program")}
print(f"resident memory after start: bare {rss['bare']} KiB, program {rss['program']} KiB "
      f"-> {rss['program'] / rss['bare']:.2f} x (medians of 7)")
PY
