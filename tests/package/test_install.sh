#!/usr/bin/env bash
# An install into a temporary prefix: the programs stripped, their debug
# symbols separable (a link in each binary, the symbols installed only on
# request; a build type without them, Release or MinSizeRel, still has the
# link and the file, with no symbols to hold), the icon at every hicolor size and scalable, the manual pages,
# and two desktop entries that the desktop's own validator accepts.
#
# The build's own files are left alone.  `cmake --install` runs the build's
# cmake_install.cmake, which ends by writing the list of what it installed
# into the build, over the list of a real install there (the one a person
# uninstalls with); so the test runs that same script with the list
# written into its own folder.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
fail() { echo "install: $*" >&2; exit 1; }
build=$(cd "$FORKOPEN_BUILD" && pwd)
prefix=$scratch/prefix

sed "s|file(WRITE \"$build/|file(WRITE \"$scratch/|" "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake"
grep -q "file(WRITE \"$scratch/" "$scratch/cmake_install.cmake" ||
  fail "cmake_install.cmake no longer writes its list where this test expects"
list_before=$(ls -l --time-style=full-iso "$build"/install_manifest*.txt 2>/dev/null || true)
cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$scratch/cmake_install.cmake" >/dev/null
[[ "$(ls -l --time-style=full-iso "$build"/install_manifest*.txt 2>/dev/null || true)" == "$list_before" ]] ||
  fail "the build's install_manifest.txt was written"
[[ -s "$scratch/install_manifest.txt" ]] || fail "the install wrote no list of its own"

for f in bin/forkopen bin/winopen bin/winini \
         share/applications/forkopen.desktop share/applications/winopen.desktop \
         share/icons/hicolor/scalable/apps/forkopen.svg \
         share/man/man1/forkopen.1.gz share/man/man1/winopen.1.gz share/man/man1/winini.1.gz \
         share/doc/forkopen/copyright share/doc/forkopen/changelog.gz; do
  [[ -e "$prefix/$f" ]] || fail "$f is missing"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x$size/apps/forkopen.png
  file "$prefix/$icon" | grep -q "PNG image data, $size x $size," || fail "$icon: $(file -b "$prefix/$icon")"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/forkopen.svg" || fail "the scalable icon is no SVG"

# Stripped, and the symbols put beside them on request, where gdb finds
# them by the binary's link.
cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_COMPONENT=debug -P "$scratch/cmake_install.cmake" >/dev/null
build_id() { readelf -n "$1" 2>/dev/null | sed -n 's/.*Build ID: //p'; }
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$build_type" in Release | MinSizeRel) with_symbols=0 ;; *) with_symbols=1 ;; esac
for program in forkopen winopen winini; do
  sections=$(readelf -S "$prefix/bin/$program")
  grep -qE '\.debug_info|\.symtab' <<<"$sections" && fail "$program is not stripped"
  grep -q '\.gnu_debuglink' <<<"$sections" || fail "$program has no link to its debug symbols"
  symbols=$prefix/bin/.debug/$program.debug
  [[ -f "$symbols" ]] || fail "$symbols is missing"
  if ((with_symbols)); then
    readelf -S "$symbols" | grep -q '\.debug_info' || fail "$symbols holds no debug symbols"
  fi
  [[ "$(build_id "$symbols")" == "$(build_id "$prefix/bin/$program")" ]] || fail "$symbols is not $program's"
done

for page in forkopen winopen winini; do
  gzip -t "$prefix/share/man/man1/$page.1.gz"
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "$page.1 tells no exit codes"
done

desktop-file-validate "$prefix/share/applications/forkopen.desktop" "$prefix/share/applications/winopen.desktop"
grep -q '^Exec=winopen %f$' "$prefix/share/applications/winopen.desktop"
echo "install: ok"
