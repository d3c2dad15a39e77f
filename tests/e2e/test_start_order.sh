#!/usr/bin/env bash
# The order the linker lays forkopen's code out in (programs/forkopen.order)
# still holds what a start runs: few of its functions are gone from the
# executable, and few of the functions a fresh run of a start calls are
# missing from it.  Work elsewhere adds and renames functions all the
# time, so a tenth of either is let pass; beyond that the file is stale.
# Refresh it with: scripts/start_order.sh build --write
set -euo pipefail
source="${FORKOPEN_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${FORKOPEN_BUILD:-$source/build}"
order="$source/programs/forkopen.order"
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }

fresh=$(bash "$source/scripts/start_order.sh" "$build")
defined=$(nm --defined-only "$build/forkopen" | awk '{ print $3 }' | LC_ALL=C sort -u)
listed=$(LC_ALL=C sort -u "$order")
gone=$(LC_ALL=C comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$defined"))
missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$fresh") <(printf '%s\n' "$listed"))
count() { [[ -z $1 ]] && echo 0 || printf '%s\n' "$1" | wc -l; }
bound=$(($(count "$listed") / 10))
status=0
if (($(count "$gone") > bound)); then
  echo "FAIL: $(count "$gone") functions of $order are no longer in forkopen:" >&2
  sed -n 's/^/  /; 1,20p' <<<"$gone" >&2
  status=1
fi
if (($(count "$missing") > bound)); then
  echo "FAIL: a start runs $(count "$missing") functions that $order does not list:" >&2
  sed -n 's/^/  /; 1,20p' <<<"$missing" >&2
  status=1
fi
((status == 0)) || echo "Refresh it: scripts/start_order.sh build --write, then rebuild." >&2
exit $status
