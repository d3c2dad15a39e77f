#!/usr/bin/env bash
# Sets up, builds, and opens a sample file with Forkopen in a real window,
# with a sample profile (your own WIN.INI is not touched).
set -euo pipefail
cd "$(dirname "$0")/.."
# Nothing is installed or built for a run that cannot show a window.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: there is no Wayland compositor or X display (neither WAYLAND_DISPLAY nor DISPLAY is set)." >&2
  echo "run: start this from a desktop session, or try: xvfb-run -s '-screen 0 1024x768x24' $0" >&2
  exit 1
fi
scripts/setup.sh
# The program (its Wayland module comes with it) and the opener, which the
# Associate dialog starts for the desktop sync; none of the tests.
scripts/build.sh forkopen winopen
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
cp samples/win.ini "$sample/win.ini"
cp samples/LETTER.DOC "$sample/LETTER.DOC"
export WININI="$sample/win.ini"
export PATH="$PWD/samples/bin:$PWD/build:$PATH"
echo "run: WIN.INI for this run is $WININI"
build/forkopen "$sample/LETTER.DOC"
