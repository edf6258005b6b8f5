#!/usr/bin/env bash
# The program's main job on a fresh machine: install, build, then download a topic's feed the way
# the reader does and print its headlines, and run the reader's window on the same feed. The feed
# comes from the local news service, which stands in for the real one on a free loopback port and
# is stopped again however the job ends. With a display the window stays until you close it;
# without one it runs under Xvfb, and a picture of it is saved and its path printed.
#
#   bash tools/run-main-job.sh [TOPIC]     TOPIC 0 to 8 (0 World, the default; 8 Top Stories)
set -euo pipefail
cd "$(dirname "$0")/.."

topic=${1:-0}

bash tools/setup.sh
build_dir=${QUILLFOX_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$(nproc)" \
  --target quillfox-feed quillfox-news-service quillfox quillfox-screen-grab >/dev/null

feed_tool="$build_dir/tools/quillfox_feed/quillfox-feed"
news_service="$build_dir/tools/news_service/quillfox-news-service"
reader="$build_dir/src/quillfox"
screen_grab="$build_dir/tools/screen_grab/quillfox-screen-grab"

service_pid=
demo_home=
stop_service() {
  if [[ -n $service_pid ]]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  [[ -z $demo_home ]] || rm -rf "$demo_home"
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

export QUILLFOX_FEED_BASE_URL="http://127.0.0.1:$port/news"
# Loopback is never sent to a proxy taken from the environment.
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"

"$feed_tool" version
echo "Headlines of topic $topic from the local news service on 127.0.0.1:$port:"
"$feed_tool" fetch --topic "$topic"

# The window, in a home of its own so that the user's settings stay as they are: it starts with
# the chosen topic and reads its feed from the local service.
demo_home=$(mktemp -d)
mkdir -p "$demo_home/.config/QuillfoxLabs/Quillfox" "$demo_home/runtime"
chmod 700 "$demo_home/runtime"
printf '[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=%s\n[Positions]\nMainX=0\nMainY=0\nMainW=560\nMainH=380\n' \
  "$topic" > "$demo_home/.config/QuillfoxLabs/Quillfox/quillfox.ini"
export HOME="$demo_home" XDG_CONFIG_HOME="$demo_home/.config" XDG_RUNTIME_DIR="$demo_home/runtime"
export XDG_DATA_HOME="$demo_home/.local/share" XDG_CACHE_HOME="$demo_home/.cache"
export QUILLFOX_UPDATE_URL="http://127.0.0.1:$port/update/quillfox.ini"

if [[ -n ${DISPLAY:-} ]]; then
  echo "The reader's window is open; close it to end."
  "$reader"
else
  screenshot="$(pwd)/$build_dir/main-job-window.png"
  export reader screen_grab screenshot
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
    "$reader" & reader_pid=$!
    sleep 8
    "$screen_grab" "$screenshot" 0 0 560 380
    status=$?
    kill "$reader_pid" 2>/dev/null; wait "$reader_pid" 2>/dev/null
    exit $status'
  echo "A picture of the reader's window: $screenshot"
fi
