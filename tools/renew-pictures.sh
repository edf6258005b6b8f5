#!/usr/bin/env bash
# Renews the README's pictures in docs/pictures: the reader runs on the local news service under
# a real window manager (openbox) on a display of its own, and is driven with the keyboard alone,
# as a user without a mouse would: a headline shown, the configuration opened by Tab and closed
# by Escape. A stalled feed shows the wait panel with the download under way.
#
#   bash tools/renew-pictures.sh [BUILD_DIR]        BUILD_DIR defaults to build/test
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
if [[ -z ${QUILLFOX_UNDER_WM:-} ]]; then
  exec env QUILLFOX_UNDER_WM=1 bash tests/support/run-on-own-display.sh --window-manager bash "$0" "$build"
fi

reader="$build/src/quillfox"
grab="$build/tools/screen_grab/quillfox-screen-grab"
service="$build/tools/news_service/quillfox-news-service"
pictures=docs/pictures
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"

# A work folder, processes that end with the script, and wait_for.
source tests/support/session-support.sh

# A fresh home with the given settings lines after the version.
fresh_home() {
  rm -rf "$work/home"
  mkdir -p "$work/home/.config/QuillfoxLabs/Quillfox" "$work/home/runtime"
  chmod 700 "$work/home/runtime"
  printf '[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n%b' "$1" \
    >"$work/home/.config/QuillfoxLabs/Quillfox/quillfox.ini"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/runtime"
  export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
}
keys() { xdotool key --delay 150 "$@"; sleep 1; }

coproc NEWS { exec "$service" --port 0; }
pids+=("$NEWS_PID")
read -r -t 10 -u "${NEWS[0]}" port
export no_proxy="127.0.0.1"
export QUILLFOX_FEED_BASE_URL="http://127.0.0.1:$port/news" QUILLFOX_UPDATE_URL="http://127.0.0.1:$port/update/quillfox.ini"

# The main window with Top Stories, an item, and the configuration.
fresh_home '[Miscellaneous]\nSelTopic=8\n[Positions]\nMainX=0\nMainY=0\nMainW=560\nMainH=380\nDescrX=600\nDescrY=0\nDescrW=420\nDescrH=300\n'
"$reader" & pids+=($!)
sleep 6
"$grab" "$pictures/main-window.png" 0 0 560 380
keys Down Return             # the first headline, shown in the description window
sleep 5
"$grab" "$pictures/item-page.png" 600 0 420 300
keys Escape                  # closes the description window
keys Tab Tab Tab space       # list, topic, Show, then the gear opens the configuration
sleep 2
"$grab" "$pictures/config-window.png" $(((1600 - 450) / 2)) $(((1200 - 268) / 2)) 450 268
keys Escape
keys ctrl+q
sleep 1

# A feed that sends half its length and then nothing: the wait panel with the download under way.
python3 - "$work/stall-port" <<'PY' &
import http.server, sys, time
class Stall(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/rss+xml")
        self.send_header("Content-Length", "20000")
        self.end_headers()
        self.wfile.write(b"<rss>" + b" " * 8995)
        self.wfile.flush()
        time.sleep(60)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Stall)
open(sys.argv[1], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
pids+=($!)
wait_for "the stalling server" test -s "$work/stall-port"
export QUILLFOX_FEED_BASE_URL="http://127.0.0.1:$(cat "$work/stall-port")/news"
fresh_home '[Miscellaneous]\nSelTopic=4\n[Positions]\nMainX=0\nMainY=0\nMainW=380\nMainH=250\n'
"$reader" & pids+=($!)
sleep 5
"$grab" "$pictures/main-window-waiting.png" 0 0 380 250
keys ctrl+q
echo "renewed: $(ls "$pictures")"
