#!/usr/bin/env bash
# Prints the files an installation holds, relative to its prefix, one a line, sorted.
#   expected_files.sh DESKTOP_ID PROGRAM...
# QUILLFOX_LIBDIR is the installation's library folder (CMAKE_INSTALL_LIBDIR; lib when unset).
set -euo pipefail
id=$1
shift
{
  for program in "$@"; do echo "bin/$program"; done
  echo share/doc/quillfox/changelog.gz
  echo share/doc/quillfox/copyright
  echo share/man/man1/quillfox-feed.1.gz
  if [[ " $* " == *" quillfox "* ]]; then
    echo libexec/quillfox/quillfox-feed-fetch
    echo "${QUILLFOX_LIBDIR:-lib}/quillfox/quillfox-viewer.so"
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    echo share/man/man1/quillfox.1.gz
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
  fi
} | LC_ALL=C sort
