#!/usr/bin/env bash
# Builds the Debian package of Forkopen from a build in build/ (made when
# needed) and prints its file name: build/package/forkopen_VERSION_ARCH.deb.
# The same as: scripts/build.sh && (cd build && cpack)
#
# Install it with: sudo apt-get install ./build/package/forkopen_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
rm -f build/package/forkopen_*.deb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd build && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
ls "$PWD"/build/package/forkopen_*.deb
