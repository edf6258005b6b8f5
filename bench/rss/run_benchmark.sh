#!/usr/bin/env bash
# Measures the feed reading chain in one run: generates 1, 10 and 50 MB feeds (multi-line and
# one-line), times the whole chain against libxml2 alone parsing the same repaired bytes, and
# takes the peak memory of `quillfox-feed read` on the 50 MB feeds. Prints the figures as
# ratios of the fastest of five repetitions, the one least disturbed by other work.
#
# usage: bench/rss/run_benchmark.sh [BUILD_DIR] [FEED_DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
feeds=${2:-$(mktemp -d)}

cmake --build "$build" -j2 --target rss_bench quillfox-feed >/dev/null
[ -f "$feeds/feed-50mb-oneline.xml" ] || python3 "$repo/bench/rss/generate_feeds.py" "$feeds" 1 10 50

"$build/bench/rss/rss_bench" "$feeds" --benchmark_repetitions=5 --benchmark_min_time=1 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$feeds/bench.json"

for form in multi oneline; do
  /usr/bin/time -v "$build/tools/quillfox_feed/quillfox-feed" read "$feeds/feed-50mb-$form.xml" \
    2>"$feeds/time-$form.txt" >/dev/null
done

python3 - "$feeds" <<'PY'
import json, os, re, sys
feeds = sys.argv[1]
runs = json.load(open(os.path.join(feeds, "bench.json")))["benchmarks"]
fastest = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "min"}
def t(kind, name, key):
    return fastest[f"{kind}/{name}"][key]
print("| Feed | chain ms | bare parse ms | chain / bare (wall) | chain / bare (CPU) |")
print("|---|---|---|---|---|")
for size in ("01", "10", "50"):
    for form in ("multi", "oneline"):
        name = f"feed-{size}mb-{form}"
        c, b = t("Chain", name, "real_time"), t("BareParse", name, "real_time")
        cc, bc = t("Chain", name, "cpu_time"), t("BareParse", name, "cpu_time")
        print(f"| {size} MB {form} | {c:.0f} | {b:.0f} | {c / b:.2f} | {cc / bc:.2f} |")
print()
for form in ("multi", "oneline"):
    r = t("Chain", f"feed-50mb-{form}", "real_time") / t("Chain", f"feed-10mb-{form}", "real_time")
    rc = t("Chain", f"feed-50mb-{form}", "cpu_time") / t("Chain", f"feed-10mb-{form}", "cpu_time")
    print(f"- chain 50 MB / 10 MB, {form}: {r:.2f} (wall), {rc:.2f} (CPU)")
for form in ("multi", "oneline"):
    text = open(os.path.join(feeds, f"time-{form}.txt")).read()
    peak_kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    size_kb = os.path.getsize(os.path.join(feeds, f"feed-50mb-{form}.xml")) / 1024
    print(f"- peak memory of quillfox-feed read, 50 MB {form}: {peak_kb / 1024:.0f} MB, "
          f"{peak_kb / size_kb:.2f} x the file size")
PY
