#!/usr/bin/env bash
# Measures `quillfox-feed read` on the hostile feed shapes of hostile_feeds.py against an
# ordinary feed ten times their size, in one run: CPU time (user + system) and peak memory
# (/usr/bin/time -v), the fastest of REPS runs. The goal: a feed of N bytes never costs more
# than a well-formed feed of 10 x N, and each shape at 4 x N costs about 4 times its cost at N.
#
# usage: bench/rss/run_hostile.sh [BUILD_DIR] [SIZE_KB]      (SIZE_KB default 4096)
# environment: REPS (default 3), BASELINE=TOOL to measure another build of quillfox-feed beside
#              it (for instance main's), SHAPES="cdataopen ..." to measure some shapes only
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
size=${2:-4096}
reps=${REPS:-3}
feeds=$(mktemp -d)
trap 'rm -rf "$feeds"' EXIT
cmake --build "$build" -j2 --target quillfox-feed >/dev/null
tool="$build/tools/quillfox_feed/quillfox-feed"
shapes=${SHAPES:-entityattr entitytext cdataopen attributes nsdecls charrefs starttag openitems manylines}

SHAPES="$shapes" python3 "$repo/bench/rss/hostile_feeds.py" "$feeds" "$size" "$((size * 4))"
SHAPES=wellformed python3 "$repo/bench/rss/hostile_feeds.py" "$feeds" "$((size * 10))"

# "seconds kilobytes" of the fastest of the runs (a run over 120 s counts as 120 s).
measure() {
  local best_time="" best_kb=""
  for _ in $(seq "$reps"); do
    /usr/bin/time -o "$feeds/time.txt" -f "%U %S %M" timeout 120 "$1" read "$2" >/dev/null 2>&1 || true
    local out
    out=$(tail -1 "$feeds/time.txt")
    local cpu kb
    cpu=$(echo "$out" | awk '{printf "%.2f", $1 + $2}')
    kb=$(echo "$out" | awk '{print $3}')
    if [ -z "$best_time" ] || awk "BEGIN{exit !($cpu < $best_time)}"; then best_time=$cpu; fi
    if [ -z "$best_kb" ] || [ "$kb" -lt "$best_kb" ]; then best_kb=$kb; fi
  done
  echo "$best_time $best_kb"
}

read -r base_s base_kb < <(measure "$tool" "$feeds/wellformed-$(printf %04d $((size * 10)))kb.xml")
echo "Well-formed feed of $((size * 10)) KB: ${base_s} s CPU, $((base_kb / 1024)) MB peak"
echo
header="| Shape | ${size} KB: s, MB | $((size * 4)) KB: s, MB | 4x / 1x time | vs well-formed 10x: time, memory |"
rule="|---|---|---|---|---|"
if [ -n "${BASELINE:-}" ]; then
  header="$header baseline ${size} KB: s, MB |"
  rule="$rule---|"
fi
echo "$header"
echo "$rule"
for shape in $shapes; do
  small="$feeds/$shape-$(printf %04d "$size")kb.xml"
  large="$feeds/$shape-$(printf %04d $((size * 4)))kb.xml"
  read -r s1 k1 < <(measure "$tool" "$small")
  read -r s4 k4 < <(measure "$tool" "$large")
  row="| $shape | $s1, $((k1 / 1024)) | $s4, $((k4 / 1024)) | $(awk "BEGIN{printf \"%.1f\", $s4 / ($s1 > 0.01 ? $s1 : 0.01)}") | $(awk "BEGIN{printf \"%.2f, %.2f\", $s1 / $base_s, $k1 / $base_kb}") |"
  if [ -n "${BASELINE:-}" ]; then
    read -r b1 bk1 < <(measure "$BASELINE" "$small")
    row="$row $b1, $((bk1 / 1024)) |"
  fi
  echo "$row"
done
echo
echo "Load: $(uptime | sed 's/.*load/load/')"
