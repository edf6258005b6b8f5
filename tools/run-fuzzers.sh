#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one after the other for
# the given time, in one process each, on a seed corpus made from the test fixtures and the shared
# real-world feeds (read in place); the update-information and settings readers start from the
# small seed files beside their targets.
#
# usage: tools/run-fuzzers.sh [SECONDS_PER_TARGET]   (default 600)
set -euo pipefail
seconds=${1:-600}
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"
feeds="${QUILLFOX_SHARED_DIR:-$repo/../shared}/feeds"

CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DQUILLFOX_FUZZERS=ON -DQUILLFOX_CORE_ONLY=ON \
  -DQUILLFOX_BENCHMARKS=OFF -DQUILLFOX_SANITIZED_CORE_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target fuzz_read_feed fuzz_plain_text fuzz_update_info fuzz_settings_text

seeds=("$repo/tests/data/rss")
[ -d "$feeds" ] && seeds+=("$feeds")
mkdir -p "$build/artifacts"

run() {
  local folder=$1 name=$2 maxlen=$3
  shift 3
  mkdir -p "$build/corpus/$name"
  echo "== $name for ${seconds}s"
  "$build/fuzz/$folder/$name" "$build/corpus/$name" "$@" -max_total_time="$seconds" \
    -max_len="$maxlen" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-"
}

run rss fuzz_read_feed 65536 "${seeds[@]}"
run rss fuzz_plain_text 4096 "${seeds[@]}"
run update fuzz_update_info 65536 "$repo/fuzz/update/seeds"
run shell fuzz_settings_text 65536 "$repo/fuzz/shell/seeds"
