#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest: the core tests
# (plainly and under AddressSanitizer and UndefinedBehaviorSanitizer), the platform tests, the
# widget tests (each on an Xvfb display of its own) and clang-tidy on what a branch changes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build_dir=${QUILLFOX_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFOX_WERROR=ON \
    -DQUILLFOX_TSAN_UPDATE_TEST=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
