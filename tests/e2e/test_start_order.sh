#!/usr/bin/env bash
# The orders the linker lays the code out in (programs/forkopen.order for
# forkopen, platform/display/forkopen-wayland.order for its Wayland module)
# still hold what a start runs: few of their functions are gone from the
# code, and few of the functions a fresh run of a start calls are missing
# from them.  Work elsewhere adds and renames functions all the time, so a
# tenth of either is let pass; beyond that the file is stale.
# Refresh them with: scripts/start_order.sh build --write
set -euo pipefail
source="${FORKOPEN_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${FORKOPEN_BUILD:-$source/build}"
# The orders are gathered from a build of the default type (RelWithDebInfo, as the package and
# the bench build); another optimisation inlines other functions, so its names say nothing of
# whether the files are stale.
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[[ -z $type || $type == RelWithDebInfo ]] || { echo "SKIP: the orders are gathered from a RelWithDebInfo build, this one is $type"; exit 77; }
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }
command -v sway >/dev/null && command -v wtype >/dev/null || { echo "SKIP: sway or wtype is not installed"; exit 77; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$source/scripts/start_order.sh" "$build" --into "$fresh"

count() { [[ -z $1 ]] && echo 0 || printf '%s\n' "$1" | wc -l; }
status=0
# check ORDER OBJECT FRESH: ORDER against the functions OBJECT defines and the fresh list FRESH.
check() {
  local defined listed gone missing bound
  defined=$(nm --defined-only "$2" | awk '{ print $3 }' | LC_ALL=C sort -u)
  listed=$(LC_ALL=C sort -u "$1")
  gone=$(LC_ALL=C comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$defined"))
  missing=$(LC_ALL=C comm -23 <(LC_ALL=C sort -u "$3") <(printf '%s\n' "$listed"))
  bound=$(($(count "$listed") / 10))
  if (($(count "$gone") > bound)); then
    echo "FAIL: $(count "$gone") functions of $1 are no longer in $2:" >&2
    sed -n 's/^/  /; 1,20p' <<<"$gone" >&2
    status=1
  fi
  if (($(count "$missing") > bound)); then
    echo "FAIL: a start runs $(count "$missing") functions of $2 that $1 does not list:" >&2
    sed -n 's/^/  /; 1,20p' <<<"$missing" >&2
    status=1
  fi
}
check "$source/programs/forkopen.order" "$build/forkopen" "$fresh/forkopen.order"
check "$source/platform/display/forkopen-wayland.order" "$build/forkopen-wayland.so" "$fresh/forkopen-wayland.order"
((status == 0)) || echo "Refresh them: scripts/start_order.sh build --write, then rebuild." >&2
# What every start runs outside the ordered functions (.init, .fini, .plt)
# lies before the code, next to them, and the faces a 96-DPI start does not
# read lie apart from the data it does.
# sections OBJECT: its section table, a line each: name, type, address, offset, size, ...
sections() { readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] *//p'; }
for object in "$build/forkopen" "$build/forkopen-wayland.so"; do
  after=$(sections "$object" | awk '$1 == ".text" { seen = 1 } seen && ($1 == ".init" || $1 == ".fini" || $1 == ".plt") { print $1 }')
  if [[ -n $after ]]; then
    echo "FAIL: $object has $(echo $after) after its .text (programs/start_sections.ld not applied?)" >&2
    status=1
  fi
done
face=$(nm --defined-only "$build/forkopen" | awk '/fixed_96PixelsE$/ { print $1 }')
later=$(sections "$build/forkopen" | awk '$1 == "forkopen_later_faces" { print $3, $5 }')
if [[ -z $face || -z $later ]] || ! (( 16#$face >= 16#${later% *} && 16#$face < 16#${later% *} + 16#${later#* } )); then
  echo "FAIL: the fixed face at 96 DPI is not in the section forkopen_later_faces" >&2
  status=1
fi
exit $status
