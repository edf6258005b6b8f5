#!/usr/bin/env python3
"""Start to visible window of several start benchmarks, alternating run by run, so that a
machine whose load drifts weighs on every side alike; for comparing builds of the program with
each other and with the bare window:

    DISPLAY=:N python3 bench/shell/compare_starts.py RUNS BARE PROGRAM [PROGRAM...]

BARE is a bare_window_bench, each PROGRAM a start_window_bench (of this build or another). Each
is timed from its start to its end (it ends at its window's first paint), once with the
program's half-second wait cut to nothing and once with it kept on every side (then less the
half second); medians of RUNS, each as a ratio of the bare window's. A fresh temporary home, the
update address at a closed loopback port; the last PROGRAM's first start writes the settings."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

WAIT_S = 0.5


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    runs, commands = int(sys.argv[1]), sys.argv[2:]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_DATA_HOME=f"{home}/.local/share", XDG_CACHE_HOME=f"{home}/.cache",
                   XDG_RUNTIME_DIR=f"{home}/runtime", QUILLFOX_UPDATE_URL="http://127.0.0.1:9/update.ini",
                   QUILLFOX_FEED_BASE_URL="http://127.0.0.1:9/")
        os.makedirs(f"{home}/runtime", mode=0o700)
        # Not a first run afterwards; the first run's About page needs the engine without sandbox.
        subprocess.run([commands[-1]], env=dict(env, QTWEBENGINE_DISABLE_SANDBOX="1"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for kept in (False, True):
            side_env = dict(env, QUILLFOX_BENCH_KEEP_START_WAIT="1") if kept else env
            times = {command: [] for command in commands}
            for round_ in range(runs + 2):  # the first two rounds warm the caches
                for command in commands:
                    start = time.monotonic()
                    subprocess.run([command], env=side_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, check=True)
                    if round_ >= 2:
                        times[command].append(time.monotonic() - start - (WAIT_S if kept else 0))
            medians = [statistics.median(times[command]) for command in commands]
            print("wait kept, beyond it:" if kept else "wait cut:", "  ".join(
                f"{m * 1000:.1f} ms ({m / medians[0]:.2f} x)" for m in medians))


if __name__ == "__main__":
    main()
