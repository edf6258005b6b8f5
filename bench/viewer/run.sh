#!/usr/bin/env bash
# Resident memory of the program's description window after the first item page against a bare
# QWebEngineView showing the same page, measured in one run, several times each, alternating.
#   bash bench/viewer/run.sh [BUILD_DIR]     (default build; build viewer_memory_bench first;
#                                             needs an X server in DISPLAY)
set -euo pipefail
build=${1:-build}
bench=$build/bench/viewer/viewer_memory_bench
runs=5
# The engine runs as root here only without its sandbox; the benchmark alone turns it off.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
out=$(mktemp)
for _ in $(seq $runs); do
  "$bench" bare 2>/dev/null | grep '^bare' >>"$out"
  "$bench" program 2>/dev/null | grep '^program' >>"$out"
done
python3 - "$out" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def median(mode, field):
    return statistics.median(int(r[r.index(field) + 1]) for r in rows if r[0] == mode)
for field in ("self", "helpers"):
    b, p = median("bare", field), median("program", field)
    print(f"{field:8s} bare {b} KiB, program {p} KiB -> {p / b:.2f} x")
b = median("bare", "self") + median("bare", "helpers")
p = median("program", "self") + median("program", "helpers")
print(f"total    bare {b} KiB, program {p} KiB -> {p / b:.2f} x")
PY
rm -f "$out"
