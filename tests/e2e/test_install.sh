#!/usr/bin/env bash
# An install into a temporary prefix holds the programs, the icon and two
# desktop entries that the desktop's own validator accepts.
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$FORKOPEN_BUILD" --prefix "$prefix" >/dev/null
for f in bin/forkopen bin/winopen bin/winini share/icons/hicolor/64x64/apps/forkopen.png \
         share/applications/forkopen.desktop share/applications/winopen.desktop; do
  [[ -e "$prefix/$f" ]] || { echo "install: $f is missing" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/forkopen.desktop" "$prefix/share/applications/winopen.desktop"
grep -q '^Exec=winopen %f$' "$prefix/share/applications/winopen.desktop"
echo "install: ok"
