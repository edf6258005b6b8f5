#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder, checks its control fields and
# its file list, unpacks it with dpkg-deb -x into a temporary root and runs `quillfox-feed
# version` and `quillfox --version` from there, and runs lintian on it: no error may remain;
# lintian's warnings are printed.
#
#   check_debian_package.sh BUILD_DIR DESKTOP_ID VERSION PROGRAMS
# PROGRAMS: the installed programs, separated by commas (quillfox-feed,quillfox).
set -euo pipefail

build=$(cd "$1" && pwd) id=$2 version=$3
IFS=, read -r -a programs <<<"$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "debian_package: $*" >&2
  exit 1
}

cmake --build "$build" --target quillfox_installables >/dev/null
# The targets are built above; with Ninja, CPack builds nothing itself.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -V \
  >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
package=$(find "$work/out" -maxdepth 1 -name "quillfox_${version}_*.deb" | head -n 1)
[[ -n $package ]] || fail "no package quillfox_${version}_*.deb: $(cat "$work/cpack.log")"

# --- Control fields: the dependencies come from the linked libraries ---
field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == quillfox && $(field Version) == "$version" ]] || fail "wrong name or version"
[[ $(field Maintainer) == *"@"*".example>" ]] || fail "maintainer: $(field Maintainer)"
[[ $(field Section) == web ]] || fail "section: $(field Section)"
depends=$(field Depends)
# The X11 platform plugin comes with libqt6gui6 and the SVG icon plugins with libqt6svg6, both
# loaded at run time; qt6-qpa-plugins holds only the VNC and touch plugins, which are never used.
for library in libqt6webenginewidgets6 libqt6widgets6 libqt6gui6 libqt6svg6 libqt6dbus6 libcurl4 libxml2 \
  libsodium23 libsqlite3-0 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *qt6-qpa-plugins* ]] || fail "Depends names qt6-qpa-plugins, which is never loaded: $depends"
# Without the Wayland platform plugin a Wayland session falls back to Xwayland.
[[ $(field Recommends) == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[[ -n $(field Description) ]] || fail "no description"

# --- Contents: the installed files under /usr ---
contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {sub(/^\.\/usr\//, "", $6); print $6}' | LC_ALL=C sort)
wanted=$(bash "$(dirname "$0")/expected_files.sh" "$id" "${programs[@]}")
[[ $contents == "$wanted" ]] || fail "the package's files differ from the installation's:
$(diff <(echo "$wanted") <(echo "$contents") || true)"

# --- Unpacked into a temporary root, the programs run from there ---
dpkg-deb -x "$package" "$work/root"
tool_version=$("$work/root/usr/bin/quillfox-feed" version) || fail "quillfox-feed version failed"
[[ $tool_version == *" build "* ]] || fail "quillfox-feed version: $tool_version"
program_version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/quillfox" --version) ||
  fail "quillfox --version failed"
[[ $program_version == *" $version (build "* ]] || fail "quillfox --version: $program_version"
echo "debian_package: $(basename "$package"), unpacked: $tool_version; $program_version"

# --- lintian: errors fail, warnings are shown ---
lintian --fail-on error --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
}
if [[ -s $work/lintian.log ]]; then
  echo "debian_package: lintian's remarks:"
  cat "$work/lintian.log"
else
  echo "debian_package: lintian has no remarks"
fi
