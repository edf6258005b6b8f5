#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs all of them at once, each until
# it has used the given CPU time (not wall time: on a machine with fewer cores than targets they
# share the cores, and each still gets its full share). They start from a seed corpus made from the
# test fixtures and the shared real-world feeds (read in place); the update-information and
# settings readers start from the small seed files beside their targets. Corpora grow in
# build-fuzz/corpus, logs go to build-fuzz/logs, crash inputs to build-fuzz/artifacts.
#
# usage: tools/run-fuzzers.sh [CPU_SECONDS_PER_TARGET [TARGET ...]]   (default 600, every target)
set -euo pipefail
seconds=${1:-600}
shift || true
chosen=" $* "
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"
feeds="${QUILLFOX_SHARED_DIR:-$repo/../shared}/feeds"

CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQUILLFOX_FUZZERS=ON -DQUILLFOX_CORE_ONLY=ON \
  -DQUILLFOX_BENCHMARKS=OFF -DQUILLFOX_SANITIZED_CORE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target fuzz_read_feed fuzz_read_feed_scaled fuzz_plain_text \
    fuzz_repair_equivalence fuzz_update_info fuzz_settings_text

seeds=("$repo/tests/data/rss")
[ -d "$feeds" ] && seeds+=("$feeds")
mkdir -p "$build/artifacts" "$build/logs"
ticks_per_second=$(getconf CLK_TCK)

# CPU seconds (user + system) the process has used so far.
cpu_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  # Fields after the command name, which sits in parentheses: utime and stime are 12th and 13th.
  read -r -a fields <<<"${stat##*) }"
  echo $(((fields[11] + fields[12]) / ticks_per_second))
}

# Runs one target in the background and interrupts it once it has used its CPU time; libFuzzer
# prints its final statistics on the interrupt. Flags among the arguments (a dictionary, a
# shorter time-out, a lower memory limit) come after the defaults and win over them.
run() {
  local folder=$1 name=$2 maxlen=$3
  shift 3
  [ "$chosen" = "  " ] || [[ $chosen == *" $name "* ]] || return 0
  mkdir -p "$build/corpus/$name"
  (
    nice -n 10 "$build/fuzz/$folder/$name" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "$@" -max_len="$maxlen" \
      >"$build/logs/$name.log" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      used=$(cpu_seconds "$pid")
      echo "$used" >"$build/logs/$name.cpu"
      if ((used >= seconds)); then
        kill -INT "$pid" 2>/dev/null || true
        break
      fi
      sleep 2
    done
    # libFuzzer leaves with 72 when interrupted, which is how every run here ends.
    status=0
    wait "$pid" || status=$?
    exit $((status == 72 ? 0 : status))
  ) &
  pids+=($!)
  names+=("$name")
}

pids=()
names=()
echo "== running ${seconds} CPU seconds per target; logs in $build/logs"
# The reading chain must take about as long for any input as for a feed of its size: a reading
# of 64 KB that takes seconds, or hundreds of megabytes, is a fault. The scaled target repeats a
# piece of its input to about 2 MB, where a cost in the square of the size takes far longer
# than ten seconds.
feed_limits=(-dict="$repo/fuzz/rss/feed.dict" -timeout=2 -rss_limit_mb=512)
run rss fuzz_read_feed 65536 "${feed_limits[@]}" "${seeds[@]}"
run rss fuzz_read_feed_scaled 4096 -dict="$repo/fuzz/rss/feed.dict" -timeout=10 -rss_limit_mb=1024 \
  "${seeds[@]}"
run rss fuzz_plain_text 4096 "${feed_limits[@]}" "${seeds[@]}"
run rss fuzz_repair_equivalence 65536 "${feed_limits[@]}" "${seeds[@]}"
run update fuzz_update_info 65536 "$repo/fuzz/update/seeds"
run settings fuzz_settings_text 65536 "$repo/fuzz/settings/seeds"

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log="$build/logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units:[[:space:]]*[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  rss=$(grep -o 'stat::peak_rss_mb:[[:space:]]*[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cpu=$(cat "$build/logs/$name.cpu" 2>/dev/null || echo '?')
  corpus=$(find "$build/corpus/$name" -type f | wc -l)
  crashes=$(find "$build/artifacts" -name "$name-*" -type f | wc -l)
  printf '%-24s exit %-3s cpu %6s s  runs %-12s peak %5s MB  corpus %6s  crash inputs %s\n' \
    "$name" "$status" "$cpu" "${runs:-?}" "${rss:-?}" "$corpus" "$crashes"
  if ((status != 0 || crashes != 0)); then failed=1; fi
done
exit "$failed"
