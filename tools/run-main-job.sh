#!/usr/bin/env bash
# The program's main job on a fresh machine: install, build, then download a topic's feed the way
# the reader does and print its headlines. The feed comes from the local news service, which
# stands in for the real one on a free loopback port and is stopped again however the job ends.
#
#   bash tools/run-main-job.sh [TOPIC]     TOPIC 0 to 8 (0 World, the default; 8 Top Stories)
set -euo pipefail
cd "$(dirname "$0")/.."

topic=${1:-0}

bash tools/setup.sh
build_dir=${QUILLFOX_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target quillfox-feed quillfox-news-service >/dev/null

feed_tool="$build_dir/tools/quillfox_feed/quillfox-feed"
news_service="$build_dir/tools/news_service/quillfox-news-service"

service_pid=
stop_service() {
  if [[ -n $service_pid ]]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The service picks a free port and prints it first.
coproc NEWS_SERVICE { exec "$news_service" --port 0; }
service_pid=$NEWS_SERVICE_PID
port=
read -r -t 10 -u "${NEWS_SERVICE[0]}" port || true
if [[ ! $port =~ ^[0-9]+$ ]]; then
  echo "run-main-job: the local news service did not start" >&2
  exit 1
fi

"$feed_tool" version
echo "Headlines of topic $topic from the local news service on 127.0.0.1:$port:"
# Loopback is never sent to a proxy taken from the environment.
QUILLFOX_FEED_BASE_URL="http://127.0.0.1:$port/news" no_proxy="127.0.0.1${no_proxy:+,$no_proxy}" \
  "$feed_tool" fetch --topic "$topic"
