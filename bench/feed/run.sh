#!/usr/bin/env bash
# Download speed and memory of HttpCli against the curl command, on the same loopback address.
#   bash bench/feed/run.sh [BUILD_DIR]      (default build; build feed_blob_server and
#                                            feed_download_bench first)
set -euo pipefail
build=${1:-build}
size=$((50 * 1024 * 1024))
runs=20
server=$build/bench/feed/feed_blob_server
client=$build/bench/feed/feed_download_bench

coproc SERVER { "$server"; }
read -r port <&"${SERVER[0]}"
trap 'exec {SERVER[1]}>&-; wait' EXIT
url="http://127.0.0.1:$port/blob?size=$size"
json=$(mktemp)

# Whole processes: the curl command, and a process that starts Qt and downloads once.
hyperfine -N --warmup 3 --runs $runs --export-json "$json" \
  "curl -s -o /dev/null $url" "$client $url"
# The download itself, timed inside one process over as many downloads.
inside=$("$client" --repeat $runs "$url")
echo "HttpCli inside one process: $inside"

rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
small=$(rss "$client" "http://127.0.0.1:$port/blob?size=1024")
large=$(rss "$client" "$url")
echo "peak RSS: 1 KiB body ${small} KiB, 50 MiB body ${large} KiB;" \
     "growth $((large - small)) KiB for a $((size / 1024)) KiB body"
python3 - "$json" "$inside" <<'PY'
import json, re, sys
r = json.load(open(sys.argv[1]))['results']
curl, process = r[0]['mean'], r[1]['mean']
inside = float(re.search(r'mean ([0-9.]+) ms', sys.argv[2]).group(1)) / 1000
print(f"curl command {curl*1000:.1f} ms; HttpCli download {inside*1000:.1f} ms "
      f"-> speed {curl/inside:.2f} x curl; whole process with Qt start {process*1000:.1f} ms "
      f"-> {curl/process:.2f} x curl")
PY
rm -f "$json"
