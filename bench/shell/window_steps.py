#!/usr/bin/env python3
"""The waits of a user in the main window, the program against a baseline in the same run.

    window_steps.py STEP BUILD_DIR      (STEP: list, first, later or exit; needs DISPLAY)

Runs shown_window_bench (the program) and its baseline alternately, RUNS times each (default
7), and prints the medians as "<step>: bare X ms, program Y ms -> R x". A loopback HTTP server
in this process serves one feed at every address: a captured news feed of 55 items from
../shared/feeds when it is there, otherwise 50 generated items. Every program run has a fresh
temporary home with a settings file that has the first topic chosen, so the window downloads
that feed when its start timer fires and no list kept from an earlier run shows first.

- list:  window shown to the headline list filled (in process), against the download alone
         with curl (its time_total) plus a bare QTreeWidget filled with the same captions.
- first: the first Show click to the item page painted (in process), against a bare
         QWebEngineView process showing the same page, from its start (timed here) to painted.
- later: the second Show click in the same run, against a bare view showing a second page.
- exit:  from just before the window's exit path runs, with the description window open, to
         the end of the process (timed here), against a bare view with the page quitting.

The pages are the ones the program showed (written by a first program run); painted is the
rule of painted_page.h on both sides.
"""

import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

STEPS = ("list", "first", "later", "exit")
HERE = Path(__file__).resolve().parent
SHARED_FEED = HERE.parent.parent.parent / "shared" / "feeds" / "rbren__rss-parser__guardian.rss"


def generated_feed(count=50):
    items = []
    for i in range(1, count + 1):
        items.append(
            f"<item><title>Storm season brings record rain to the valley, report {i}</title>"
            f"<link>https://news.example/story/{i}</link>"
            f"<description>&lt;p&gt;The valley saw its wettest week in decades, with rivers "
            f"rising over their banks in {i} places.&lt;/p&gt;&lt;p&gt;Officials said roads "
            f"would reopen once the water recedes.&lt;/p&gt;</description>"
            f"<pubDate>Tue, 15 Dec 2026 08:{i % 60:02d}:00 GMT</pubDate></item>\n")
    return ('<?xml version="1.0" encoding="utf-8"?>\n<rss version="2.0"><channel>'
            "<title>Valley news</title><link>https://news.example/</link><language>en-gb</language>\n"
            + "".join(items) + "</channel></rss>\n").encode()


class FeedServer:
    """Serves `body` at every address on a free loopback port; keeps the paths asked for."""

    def __init__(self, body):
        paths = self.paths = []
        arrivals = self.arrivals = []

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                arrivals.append(time.monotonic_ns())
                paths.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "application/rss+xml; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()


class Runner:
    def __init__(self, build):
        bench = Path(build).resolve() / "bench" / "shell"
        self.program = str(bench / "shown_window_bench")
        self.capture = str(bench / "shown_window_capture")
        self.bare = str(bench / "bare_steps_bench")
        self.root = Path(tempfile.mkdtemp(prefix="window-steps-"))
        body = SHARED_FEED.read_bytes() if SHARED_FEED.is_file() else generated_feed()
        self.feed_name = SHARED_FEED.name if SHARED_FEED.is_file() else "50 generated items"
        self.server = FeedServer(body)
        self.homes = 0
        self.requested = []

    def environment(self):
        """A fresh temporary home, and the engine's settings of bench/viewer/run.sh."""
        self.homes += 1
        home = self.root / f"home{self.homes}"
        env = dict(os.environ)
        env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                   XDG_RUNTIME_DIR=str(home / "runtime"),
                   QTWEBENGINE_DISABLE_SANDBOX="1",
                   QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu",
                   QUILLFOX_FEED_BASE_URL=f"http://127.0.0.1:{self.server.port}/news",
                   QUILLFOX_UPDATE_URL="http://127.0.0.1:9/update.ini")
        (home / "runtime").mkdir(parents=True, mode=0o700)
        return env, home

    def run(self, command):
        """Runs a harness to its end: its output lines by first word, its start and end times."""
        env, home = self.environment()
        out, err = self.root / "out.txt", self.root / "err.txt"
        with open(out, "w") as stdout, open(err, "w") as stderr:
            start = time.monotonic_ns()
            process = subprocess.Popen(command, stdout=stdout, stderr=stderr, env=env, cwd=home)
            status = process.wait()
            end = time.monotonic_ns()
        shutil.rmtree(home, ignore_errors=True)
        if status != 0:
            sys.exit(f"{' '.join(command)} ended with {status}:\n{err.read_text()[-3000:]}")
        lines = {}
        for line in out.read_text().splitlines():
            word, *rest = line.split()
            lines[word] = rest
        return lines, start, end

    def prepare(self):
        """A first program run: the captions, the two pages shown and the view's size; it also
        warms the disk cache for both sides."""
        self.captions = self.root / "captions.txt"
        pages = self.root / "pages"
        pages.mkdir()
        lines, _, _ = self.run([self.capture, "--captions", str(self.captions), "--pages", str(pages),
                                "--shows", "2"])
        self.rows = int(lines["list"][2])
        self.size = lines["view"][0]
        self.page1, self.page2 = str(pages / "1.html"), str(pages / "2.html")
        self.feed_url = f"http://127.0.0.1:{self.server.port}{self.server.paths[-1]}"
        self.run([self.bare, "first", self.size, self.page1])

    # One measure of each side for each step, in ms.
    def program_side(self, step):
        if step == "list":
            listed = self.run([self.program])[0]["list"]
            # How long the window took to ask for the feed, for the report.
            self.requested.append((self.server.arrivals[-1] - int(listed[4])) / 1e6)
            return float(listed[0])
        if step == "first":
            return float(self.run([self.program, "--shows", "1"])[0]["show1"][0])
        if step == "later":
            return float(self.run([self.program, "--shows", "2"])[0]["show2"][0])
        lines, _, end = self.run([self.program, "--shows", "1", "--exit"])
        return (end - int(lines["exit"][0])) / 1e6

    def bare_side(self, step):
        if step == "list":
            curl = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{time_total}", self.feed_url],
                                  check=True, capture_output=True, text=True)
            fill = float(self.run([self.bare, "list", str(self.captions)])[0]["list"][0])
            return float(curl.stdout.replace(",", ".")) * 1000, fill
        if step == "first":
            lines, start, _ = self.run([self.bare, "first", self.size, self.page1])
            return (int(lines["painted"][0]) - start) / 1e6
        if step == "later":
            return float(self.run([self.bare, "later", self.size, self.page1, self.page2])[0]["later"][0])
        lines, _, end = self.run([self.bare, "exit", self.size, self.page1])
        return (end - int(lines["exit"][0])) / 1e6


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in STEPS:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(STEPS)} BUILD_DIR")
    step, build = sys.argv[1], sys.argv[2]
    runs = int(os.environ.get("RUNS", "7"))
    runner = Runner(build)
    try:
        load_before = os.getloadavg()[0]
        runner.prepare()
        bare, program = [], []
        for _ in range(runs):
            bare.append(runner.bare_side(step))
            program.append(runner.program_side(step))
        load_after = os.getloadavg()[0]
    finally:
        shutil.rmtree(runner.root, ignore_errors=True)

    p = statistics.median(program)
    if step == "list":
        curl = statistics.median(b[0] for b in bare)
        fill = statistics.median(b[1] for b in bare)
        b = curl + fill
        detail = (f"curl {curl:.1f} ms + bare fill {fill:.2f} ms of {runner.rows} rows; the program's "
                  f"request reached the server {statistics.median(runner.requested):.1f} ms after its window showed")
    else:
        b = statistics.median(bare)
        detail = f"page view {runner.size}"
    names = {"list": "window shown to headline list filled",
             "first": "first Show to painted item page",
             "later": "later Show to painted item page",
             "exit": "exit to process end with the description window open"}
    print(f"{names[step]}: bare {b:.1f} ms, program {p:.1f} ms -> {p / b:.2f} x")
    spread = lambda xs: f"{min(xs):.1f} to {max(xs):.1f}"
    bare_values = [sum(x) for x in bare] if step == "list" else bare
    print(f"  medians of {runs} alternating runs; bare {spread(bare_values)} ms, program {spread(program)} ms; "
          f"{detail}; feed {runner.feed_name}; load average {load_before:.2f} before, {load_after:.2f} after")


if __name__ == "__main__":
    main()
