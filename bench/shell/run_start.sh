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
# The same with the program's half-second wait kept on both sides, as a real start has it: work
# the program does during its wait then counts only where it delays the window.
hyperfine --warmup 3 --runs "$runs" -N --export-json "$home/waited.json" \
  "env QUILLFOX_BENCH_KEEP_START_WAIT=1 $bare" "env QUILLFOX_BENCH_KEEP_START_WAIT=1 $program" >/dev/null
out=$home/rss.txt
for _ in $(seq 7); do
  "$bare" >>"$out"
  "$program" >>"$out"
done
python3 - "$home/start.json" "$out" "$runs" "$home/waited.json" <<'PY'
import json, statistics, sys
b, p = json.load(open(sys.argv[1]))["results"]
wb, wp = json.load(open(sys.argv[4]))["results"]
print(f"start to visible window: bare {b['median'] * 1000:.1f} ms, program {p['median'] * 1000:.1f} ms "
      f"-> {p['median'] / b['median']:.2f} x (medians of {sys.argv[3]}; fastest {b['min'] * 1000:.1f} / "
      f"{p['min'] * 1000:.1f} ms -> {p['min'] / b['min']:.2f} x)")
print(f"with the half-second wait on both sides: bare {wb['median'] * 1000:.1f} ms, program "
      f"{wp['median'] * 1000:.1f} ms -> beyond the wait {(wp['median'] - 0.5) / (wb['median'] - 0.5):.2f} x "
      f"(medians of {sys.argv[3]})")
rows = [line.split() for line in open(sys.argv[2])]
rss = {mode: statistics.median(int(r[2]) for r in rows if r[0] == mode) for mode in ("bare", "program")}
print(f"resident memory after start: bare {rss['bare']} KiB, program {rss['program']} KiB "
      f"-> {rss['program'] / rss['bare']:.2f} x (medians of 7)")
PY
