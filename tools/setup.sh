#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quillfox Reader needs.
# Idempotent and quiet: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang clang-format clang-tidy libclang-rt-14-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-tools-dev
  libqt6svg6 qt6-qpa-plugins
  # libraries
  libcurl4-openssl-dev libxml2-dev libsodium-dev libsimpleini-dev libicu-dev libproxy-dev
  libglib2.0-dev nlohmann-json3-dev libcpp-httplib-dev libxcb1-dev libxcb-xfixes0-dev
  libsqlite3-dev
  # tests and measurements
  libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth tinyproxy trayer hyperfine time curl
  python3 fonts-dejavu-core
  # a private session bus for the desktop notification tests
  dbus-daemon
  # installation and package checks
  desktop-file-utils appstream lintian dpkg-dev file x11-utils groff-base gzip
  # the narrow face the windows fall back to, a real window manager for the window tests, and
  # the display's real pointer for them
  fonts-dejavu-extra openbox xdotool
  # a real Wayland compositor nested in Xvfb, the Qt Wayland platform, and a private session
  # bus for the window tests on Wayland and for the tray tests
  kwin-wayland qt6-wayland dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
