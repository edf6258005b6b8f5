#!/usr/bin/env bash
# Measures the feed reading in one run, for every feed shape generate_feeds.py makes, in both
# forms (multi-line and one line):
#  - in process (rss_bench): the whole chain against libxml2 alone (xmlReadMemory) parsing the
#    same repaired bytes, at 1, 10 and 50 MB, and the chain's 50 MB against its 10 MB time;
#  - whole processes (hyperfine): `quillfox-feed read FILE > /dev/null` against
#    `xmllint --noout` on the repaired bytes, at 10 and 50 MB;
#  - peak memory (/usr/bin/time -v) of both processes at 10 and 50 MB.
# Every figure is the fastest of several repetitions, the one least disturbed by other work on
# a shared machine; the load average at the start and the end is printed with the figures.
#
# usage: bench/rss/run_benchmark.sh [BUILD_DIR] [FEED_DIR]
# environment: SHAPES="mixed entities ..." to measure some shapes only, REPS (default 5),
#              NICE (default -5 when allowed; the priority of every measured process)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
feeds=${2:-$(mktemp -d)}
shapes=${SHAPES:-mixed entities escaped cdata spanning rawlinks}
reps=${REPS:-5}
nice=${NICE:--5}
nice -n "$nice" true 2>/dev/null || nice=0
run() { nice -n "$nice" "$@"; }

cmake --build "$build" -j2 --target rss_bench quillfox-feed >/dev/null
[ -f "$feeds/rawlinks-50mb-oneline.xml" ] || python3 "$repo/bench/rss/generate_feeds.py" "$feeds" 1 10 50
tool="$build/tools/quillfox_feed/quillfox-feed"
out="$feeds/results"
mkdir -p "$out"
uptime >"$out/load-start.txt"

filter="^(Chain|BareParse)/($(echo "$shapes" | tr ' ' '|'))-"
run "$build/bench/rss/rss_bench" "$feeds" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
  --benchmark_min_time=0.5 --benchmark_report_aggregates_only=true --benchmark_format=json >"$out/bench.json"

for shape in $shapes; do
  for size in 10 50; do
    for form in multi oneline; do
      name="$shape-${size}mb-$form"
      "$tool" repair "$feeds/$name.xml" >"$out/$name.repaired.xml" || true
      run hyperfine -N --style none --warmup 1 --runs "$reps" --output null \
        --export-json "$out/$name.hyperfine.json" \
        "$tool read $feeds/$name.xml" "xmllint --noout $out/$name.repaired.xml" >/dev/null
      run /usr/bin/time -v "$tool" read "$feeds/$name.xml" 2>"$out/$name.time-read.txt" >/dev/null || true
      run /usr/bin/time -v xmllint --noout "$out/$name.repaired.xml" 2>"$out/$name.time-xmllint.txt"
      rm "$out/$name.repaired.xml"
    done
  done
done
uptime >"$out/load-end.txt"

python3 - "$out" "$shapes" <<'PY'
import json, os, re, sys
out, shapes = sys.argv[1], sys.argv[2].split()
runs = json.load(open(os.path.join(out, "bench.json")))["benchmarks"]
fastest = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "min"}
def t(kind, name, key="real_time"):
    return fastest[f"{kind}/{name}"][key]
def peak_kb(name, what):
    text = open(os.path.join(out, f"{name}.time-{what}.txt")).read()
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
def hyper(name):
    # The fastest wall time, and the mean CPU time (user + system) of the runs.
    results = json.load(open(os.path.join(out, f"{name}.hyperfine.json")))["results"]
    return [(min(r["times"]), r["user"] + r["system"]) for r in results]
def mark(value, goal):
    return f"{value:.2f}" + ("" if value <= goal else " (over)")

print("In process: whole chain against xmlReadMemory on the repaired bytes, fastest of the "
      "repetitions, wall / CPU (goal <= 1.25); the chain's 50 MB time against its 10 MB time "
      "(goal <= 5.3)")
print()
print("| Shape | form | 1 MB chain / bare | 10 MB chain / bare | 50 MB chain / bare | 50 MB ms chain, bare (CPU) | 50 / 10 MB (CPU) |")
print("|---|---|---|---|---|---|---|")
for shape in shapes:
    for form in ("multi", "oneline"):
        ratios = []
        for size in ("01", "10", "50"):
            name = f"{shape}-{size}mb-{form}"
            wall = t("Chain", name) / t("BareParse", name)
            cpu = t("Chain", name, "cpu_time") / t("BareParse", name, "cpu_time")
            ratios.append(f"{wall:.2f} / {mark(cpu, 1.25)}")
        big, small = f"{shape}-50mb-{form}", f"{shape}-10mb-{form}"
        scaling = mark(t("Chain", big, "cpu_time") / t("Chain", small, "cpu_time"), 5.3)
        print(f"| {shape} | {form} | {' | '.join(ratios)} | "
              f"{t('Chain', big, 'cpu_time'):.0f}, {t('BareParse', big, 'cpu_time'):.0f} | {scaling} |")
print()
print("Whole processes: `quillfox-feed read FILE > /dev/null` against `xmllint --noout` on the "
      "repaired bytes: fastest wall time and mean CPU time (goal <= 1.5); peak memory (goal <= 1.1)")
print()
print("| Shape | form | size | read s wall / CPU | xmllint s wall / CPU | ratio wall / CPU | read peak MB | xmllint peak MB | peak ratio |")
print("|---|---|---|---|---|---|---|---|---|")
for shape in shapes:
    for form in ("multi", "oneline"):
        for size in ("10", "50"):
            name = f"{shape}-{size}mb-{form}"
            (rw, rc), (lw, lc) = hyper(name)
            pr, pl = peak_kb(name, "read"), peak_kb(name, "xmllint")
            print(f"| {shape} | {form} | {size} MB | {rw:.3f} / {rc:.3f} | {lw:.3f} / {lc:.3f} | "
                  f"{rw / lw:.2f} / {mark(rc / lc, 1.5)} | {pr / 1024:.0f} | {pl / 1024:.0f} | {mark(pr / pl, 1.1)} |")
print()
print("Whole processes, 50 MB against 10 MB (mean CPU time; goal <= 5.3): " + ", ".join(
    f"{shape} {form} {hyper(f'{shape}-50mb-{form}')[0][1] / hyper(f'{shape}-10mb-{form}')[0][1]:.2f}"
    for shape in shapes for form in ("multi", "oneline")))
print()
print("Load at the start:", open(os.path.join(out, "load-start.txt")).read().strip())
print("Load at the end:  ", open(os.path.join(out, "load-end.txt")).read().strip())
PY
