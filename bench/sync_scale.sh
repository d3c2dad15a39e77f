#!/usr/bin/env bash
# The desktop sync's cost as [Extensions] grows: WIN.INI with N suffixes the
# MIME database does not know (the dearest kind: each gets a type of ours,
# compiled by update-mime-database), in a private XDG tree over the
# system's database.  For each N: the first sync (every type claimed), a
# sync with nothing to do, a Change (one suffix of a known type more, as
# the dialog starts after each Change) and the release.  Medians of
# BENCH_SYNC_RUNS runs (5).  Prints a markdown table.
#
#   bench/sync_scale.sh WINOPEN
set -euo pipefail
winopen=$1
runs=${BENCH_SYNC_RUNS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
unset WININI XDG_DATA_DIRS XDG_CONFIG_DIRS XDG_CURRENT_DESKTOP

# ms CMD...: the wall time of one run, in µs.
ms() {
  local start end
  start=$(date +%s%N)
  "$@" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'; }

profile() {
  local n=$1 i
  {
    echo "[Extensions]"
    for ((i = 0; i < n; i++)); do echo "x$i=forkopen.exe ^.x$i"; done
  } >"$XDG_CONFIG_HOME/win.ini"
}

echo "| suffixes | first sync, ms | nothing to do, ms | a Change, ms | release, ms | first sync per 1000, ms |"
echo "|---|---|---|---|---|---|"
for n in 50 500 2000 5000; do
  first=() idle=() change=() back=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$HOME"
    mkdir -p "$XDG_CONFIG_HOME"
    profile "$n"
    first+=("$(ms "$winopen" --sync)")
    idle+=("$(ms "$winopen" --sync)")
    echo "doc=forkopen.exe ^.doc" >>"$XDG_CONFIG_HOME/win.ini"
    change+=("$(ms "$winopen" --sync)")
    back+=("$(ms "$winopen" --release)")
  done
  f=$(printf '%s\n' "${first[@]}" | median)
  echo "| $n | $f | $(printf '%s\n' "${idle[@]}" | median) | $(printf '%s\n' "${change[@]}" | median) |" \
    "$(printf '%s\n' "${back[@]}" | median) | $(awk -v f="$f" -v n="$n" 'BEGIN { printf "%.1f", f * 1000 / n }') |"
done
