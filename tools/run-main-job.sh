#!/usr/bin/env bash
# The program's main job on a fresh machine: install, build, and run it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
build_dir=${QUILLFOX_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target quillfox-feed >/dev/null

"$build_dir/tools/quillfox_feed/quillfox-feed" version
