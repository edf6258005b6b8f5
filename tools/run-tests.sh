#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest: the core tests
# (plainly and under AddressSanitizer and UndefinedBehaviorSanitizer), the platform tests, and
# the widget tests under an X server (Xvfb is started here when no display is set).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

build_dir=${QUILLFOX_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFOX_WERROR=ON \
    -DQUILLFOX_TSAN_UPDATE_TEST=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

ctest_command=(ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600)
if [ -n "${DISPLAY:-}" ]; then
    "${ctest_command[@]}"
else
    xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "${ctest_command[@]}"
fi
