#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under a prefix of its own and checks what landed
# where: the file list, the desktop entry (desktop-file-validate), the AppStream metadata
# (appstreamcli), the manual pages against `quillfox --help`, and the programs started from
# there. With a display, the installed program's window must carry the class that the
# desktop entry's StartupWMClass names.
#
#   check_install_layout.sh BUILD_DIR DESKTOP_ID VERSION PROGRAMS
# PROGRAMS: the installed programs, separated by commas (quillfox-feed,quillfox).
set -euo pipefail

build=$1 id=$2 version=$3
IFS=, read -r -a programs <<<"$4"
prefix=/opt/quillfox-check
work=$(mktemp -d)
program_pid=
keeper_pid=
cleanup() {
  [[ -z $keeper_pid ]] || kill "$keeper_pid" 2>/dev/null || true
  if [[ -n $program_pid ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install_layout: $*" >&2
  exit 1
}
has() { [[ " ${programs[*]} " == *" $1 "* ]]; }

cmake --build "$build" --target quillfox_installables >/dev/null
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$work/root$prefix"
share="$root/share"

# --- The file list ---
wanted=$(bash "$(dirname "$0")/expected_files.sh" "$id" "${programs[@]}")
[[ -d $root ]] || fail "nothing was installed under $prefix"
actual=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
[[ $actual == "$wanted" ]] || fail "installed files differ from the expected list:
$(diff <(echo "$wanted") <(echo "$actual") || true)"
outside=$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name opt -printf '%P\n')
[[ -z $outside ]] || fail "files outside the prefix: $outside"
for p in "${programs[@]}"; do [[ -x $root/bin/$p ]] || fail "bin/$p is not executable"; done

# --- The tool ---
tool_version=$("$root/bin/quillfox-feed" version) || fail "quillfox-feed version failed"
[[ $tool_version == *" build "* ]] || fail "quillfox-feed version printed no build: $tool_version"
if has quillfox; then
    # The fetch command runs its own program from libexec; a bad topic reaches that program.
    fetch_words=$("$root/bin/quillfox-feed" fetch --topic 99 2>&1) && fail "fetch took a bad topic"
    [[ $fetch_words == *"--topic takes a number"* ]] || fail "the fetch program did not run: $fetch_words"
fi
groff -man -Tascii -ww -z <(gzip -dc "$share/man/man1/quillfox-feed.1.gz") 2>&1 | { ! grep .; } ||
  fail "groff warns about quillfox-feed.1"

if has quillfox; then
  # --- Desktop entry and AppStream metadata ---
  desktop="$share/applications/$id.desktop"
  findings=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
  [[ -z $findings ]] || fail "desktop-file-validate has remarks: $findings"
  # StartupNotify: launchers hand the program a startup id or an activation token, with which
  # a second start brings the running program's window to the front.
  for line in "Exec=quillfox" "Icon=$id" "Categories=Network;News;Feed;" "Type=Application" \
    "StartupNotify=true"; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
  done
  for key in Name GenericName Comment StartupWMClass; do
    grep -q "^$key=." "$desktop" || fail "the desktop entry lacks $key"
  done
  metainfo="$share/metainfo/$id.metainfo.xml"
  findings=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli: $findings"
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable $id.desktop"
  grep -qF "<content_rating type=\"oars-1.1\"" "$metainfo" || fail "the metainfo has no content rating"
  grep -q "<image>https://[^<]*\.example/screenshots/main-window.png</image>" "$metainfo" ||
    fail "the metainfo has no screenshot of the main window"
  for size in 16 22 24 32 48 64 128 256; do
    kind=$(file -b "$share/icons/hicolor/${size}x${size}/apps/$id.png")
    [[ $kind == "PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is $kind"
  done
  grep -q "<svg " "$share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

  # --- --help and --version without a display, and the manual page giving the same facts ---
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/quillfox" --help) ||
    fail "quillfox --help failed without a display"
  program_version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/quillfox" --version) ||
    fail "quillfox --version failed without a display"
  [[ $program_version == *" $version (build "* ]] || fail "quillfox --version does not give $version: $program_version"
  manual=$(groff -man -Tascii -rLL=300n -P-cbou <(gzip -dc "$share/man/man1/quillfox.1.gz") 2>/dev/null)
  groff -man -Tascii -ww -z <(gzip -dc "$share/man/man1/quillfox.1.gz") 2>&1 | { ! grep .; } ||
    fail "groff warns about quillfox.1"
  facts=$(grep -oE -- '--?[a-z]+|QUILLFOX_[A-Z_]+|[A-Za-z0-9_.-]+\.(ini|key|desktop|lock|socket)|^  [0-9]  ' <<<"$help" |
    sed 's/^ *//; s/ *$//' | sort -u)
  while read -r fact; do
    grep -qF -- "$fact" <<<"$manual" || fail "quillfox --help says '$fact', the manual page does not"
  done <<<"$facts"

  # --- The installed program's window: its class is the desktop entry's StartupWMClass ---
  if [[ -n ${DISPLAY:-} ]]; then
    # A client that stays connected throughout: an X server without other clients resets
    # itself, refusing connections meanwhile, each time one of the programs below ends.
    xprop -root -spy >/dev/null 2>&1 &
    keeper_pid=$!
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    home="$work/home"
    mkdir -p "$home/.config/QuillfoxLabs/Quillfox" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n' >"$home/.config/QuillfoxLabs/Quillfox/quillfox.ini"
    # Starts the installed program in the temporary home, its log in program.log; every address
    # points at a closed loopback port: nothing leaves the machine. The engine runs as root only
    # without its sandbox.
    start_installed() {
      HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
        XDG_RUNTIME_DIR=$home/runtime XDG_DATA_DIRS=$share QT_QPA_PLATFORM=xcb \
        QTWEBENGINE_DISABLE_SANDBOX=$([[ $(id -u) == 0 ]] && echo 1 || echo 0) \
        QUILLFOX_FEED_BASE_URL=http://127.0.0.1:1/news QUILLFOX_UPDATE_URL=http://127.0.0.1:1/update.ini \
        "$root/bin/quillfox" >"$work/program.log" 2>&1 &
      program_pid=$!
    }
    stop_installed() {
      kill "$program_pid"
      wait "$program_pid" 2>/dev/null || true
      program_pid=
    }
    # Prints the id of the first window whose line in xwininfo's tree the awk PATTERN matches,
    # waiting up to SECONDS for it; nothing when none came or the program ended.
    await_window() {
      local found=
      for _ in $(seq 1 $(($2 * 5))); do
        found=$(xwininfo -root -tree 2>/dev/null | awk "$1 {print \$1; exit}" || true)
        [[ -n $found ]] && break
        kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended early: $(cat "$work/program.log")"
        sleep 0.2
      done
      echo "$found"
    }
    start_installed
    # The main window: named after the program and carrying a class (the client leader window
    # has the name but no class).
    window=$(await_window '/ "Quillfox Reader": \("/' 20)
    [[ -n $window ]] || fail "the installed program showed no window within 20 s"
    # WM_CLASS holds the instance (the executable's name) and the class (the application
    # name); desktops match StartupWMClass against the class.
    classes=$(xprop -id "$window" WM_CLASS)
    [[ $classes == *", \"$wm_class\"" ]] ||
      fail "the window's class ($classes) is not StartupWMClass=$wm_class"
    xprop -id "$window" _NET_WM_ICON >"$work/icon.txt"
    grep -q "Icon (48 x 48)" "$work/icon.txt" || fail "the window carries no 48 x 48 icon"
    stop_installed

    # --- A first run opens the About page: the viewer module loads from its installed place ---
    rm -f "$home/.config/QuillfoxLabs/Quillfox/quillfox.ini"
    start_installed
    about=$(await_window '/ "About [^"]*\.\.\.[^"]*": \("/' 30)
    [[ -n $about ]] || fail "the first run showed no About page within 30 s: $(cat "$work/program.log")"
    ! grep -q "cannot be opened" "$work/program.log" || fail "the viewer module did not load: $(cat "$work/program.log")"
    stop_installed

    # --- Without its viewer module the program still runs: the About page gives way to an error box ---
    module=$(find "$root" -name quillfox-viewer.so)
    mv "$module" "$module.away"
    rm -f "$home/.config/QuillfoxLabs/Quillfox/quillfox.ini"
    start_installed
    boxes=0
    for _ in $(seq 1 100); do
      # The main window and the error box carry the program's caption.
      boxes=$(xwininfo -root -tree 2>/dev/null | grep -c ' "Quillfox Reader": ("' || true)
      [[ $boxes -ge 2 ]] && break
      kill -0 "$program_pid" 2>/dev/null || fail "without its viewer module the program ended: $(cat "$work/program.log")"
      sleep 0.2
    done
    [[ $boxes -ge 2 ]] || fail "without its viewer module the first run showed no error box within 20 s"
    mv "$module.away" "$module"
  else
    echo "install_layout: no display; the window's class was not checked"
  fi
fi
echo "install_layout: $(wc -l <<<"$wanted") files in place under DESTDIR$prefix"
