#!/usr/bin/env bash
# The peer benchmark, in one run under one Xvfb: first paint and peak memory
# of Forkopen, of a bare Xlib floor and of the choosers a user would take
# instead, and of Forkopen and a bare wl_shm floor under a headless sway;
# key press to launch; the Associate dialog and GetProfileString on large
# profiles; the desktop sync from 50 to 5,000 suffixes (bench/sync_scale.sh).  Prints a table and writes it to bench/results.md.
#
#   bench/run.sh                 BENCH_RUNS=10 BENCH_WARMUP=1 by default
#   BENCH_BASE=path/forkopen     an earlier build, measured in the same turns
#   BENCH_FORKOPEN=path/forkopen the build measured as Forkopen (build-bench's)
#   BENCH_PARTS="x11 peers launch scale wayland"   the parts to measure
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
runs=${BENCH_RUNS:-10}
parts=" ${BENCH_PARTS:-x11 peers launch scale wayland} "
part() { [[ $parts == *" $1 "* ]]; }
warm=${BENCH_WARMUP:-1}
build=$src/build-bench
results=$src/bench/results.md

say() { echo "bench: $*" >&2; }

# --- what it needs --------------------------------------------------------
missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
apt_install() {
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  [[ -n ${apt_updated:-} ]] || { $sudo apt-get update -qq || true; apt_updated=1; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@" >/dev/null 2>&1
}
scripts/setup.sh
need=$(missing libxdamage-dev libxfixes-dev libxtst-dev xvfb time)
[[ -z $need ]] || apt_install $need
declare -A skipped=()
for pkg in suckless-tools x11-utils yad zenity; do
  if [[ -n $(missing $pkg) ]]; then
    say "installing $pkg"
    apt_install $pkg || { skipped[$pkg]=1; say "could not install $pkg: its row is skipped"; }
  fi
done

# --- build (optimised, apart from the debug tree) -------------------------
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j6 bench_watch bench_floor bench_recorder bench_wayland_floor bench_wayland_floor_keys \
  bench_wl_watch >/dev/null
have_forkopen=1
ninja -C "$build" -j6 forkopen >"$build/forkopen-build.log" 2>&1 || {
  have_forkopen=0; say "build/forkopen does not build (see $build/forkopen-build.log)"; }
have_sync=1
ninja -C "$build" winopen >"$build/winopen-build.log" 2>&1 || {
  have_sync=0; say "build/winopen does not build: the desktop sync is not measured"; }
have_profile=1
ninja -C "$build" -j6 bench_profile_get >"$build/profile-build.log" 2>&1 || {
  have_profile=0; say "the profile store is not there: GetProfileString is not measured"; }
watch=$build/bench_watch
fo=${BENCH_FORKOPEN:-$build/forkopen}

# --- one Xvfb, a temp profile, alpha and beta on PATH ---------------------
tmp=$(mktemp -d)
xvfb_pid=""
sway_pids=()
cleanup() {
  [[ -n ${openbox_pid:-} ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  for pid in "${sway_pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -noreset -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
[[ -s $tmp/display ]] || { say "Xvfb did not start"; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$tmp/display")
unset WAYLAND_DISPLAY

mkdir -p "$tmp/bin" "$tmp/out"
cp "$build/bench_recorder" "$tmp/bin/alpha"
cp "$build/bench_recorder" "$tmp/bin/beta"
export PATH="$tmp/bin:$PATH"
export BENCH_RECORD=$tmp/record
# Every program measured runs in a home of its own: the peers write their
# settings there, and nothing of the person's desktop is touched.
mkdir -p "$tmp/home"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache
printf '[forkopen]\nDisplayPath=no\nDisplaySuffix=no\ndoc=alpha beta\n' >"$tmp/win.ini"
export WININI=$tmp/win.ini
: >"$tmp/X.DOC"
printf 'alpha\nbeta\n' >"$tmp/choices"

# measure LABEL MODE [watch options] -- program args: the watcher's lines
# ("name median min max count") go to out/LABEL.
measure() {
  local label=$1; shift
  say "measuring $label"
  if ! "$watch" "$@" >"$tmp/out/$label" 2>>"$tmp/watch.log"; then
    say "$label: no run succeeded"; : >"$tmp/out/$label"
  fi
}
# get LABEL NAME [FIELD]: 2 median, 3 min, 4 max; empty when not measured.
get() { awk -v n="$2" -v f="${3:-2}" '$1 == n { print $f }' "$tmp/out/$1" 2>/dev/null; }
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
has() { [[ -n $(get "$1" "$2") ]]; }

n=(-n "$runs" -w "$warm")
# The floor and Forkopen take turns, one run each (after its own warm-up),
# so that a change in the shared machine's load falls on both alike and
# their ratio holds.  $BENCH_BASE, a Forkopen executable of an earlier
# commit, takes its turn beside them: the "before" of a change.
turns=$runs
per_turn=1
base=${BENCH_BASE:-}
# Every executable measured, and the Wayland module beside it, wholly in
# the page cache, as a build or an install leaves them: the kernel maps a
# file's cached pages around each fault, so a file read only in part (an
# older build) would show less memory than a fresh one for the same code.
for f in "$build"/bench_* "$fo" "${fo%/*}/forkopen-wayland.so" ${base:+"$base" "${base%/*}/forkopen-wayland.so"}; do
  [[ -f $f ]] && cat "$f" >/dev/null
done
summarise() {  # LABEL: the -a file's runs as the watcher's own summary lines
  sort -k1,1 -k2,2n "$tmp/raw/$1" 2>/dev/null | awk '
    { v[$1, ++c[$1]] = $2 }
    END { for (k in c) { n = c[k]; m = n % 2 ? v[k, (n + 1) / 2] : (v[k, n / 2] + v[k, n / 2 + 1]) / 2
            printf "%s %.3f %.3f %.3f %d\n", k, m, v[k, 1], v[k, n], n } }' >"$tmp/out/$1"
}
mkdir -p "$tmp/raw"
# take_turns SUFFIX: the floor, Forkopen (and the base) in turns, into
# floorSUFFIX, forkopenSUFFIX and baseSUFFIX.
take_turns() {
  local turn
  for ((turn = 0; turn < turns; turn++)); do
    # Each run's figures follow the number of its turn, so that a turn's
    # runs can be set side by side even where one of them failed.
    echo "turn $turn" | tee -a "$tmp/raw/floor$1" "$tmp/raw/forkopen$1" >>"$tmp/raw/base$1"
    "$watch" paint -n "$per_turn" -w "$warm" -a "$tmp/raw/floor$1" -- "$build/bench_floor" \
      >/dev/null 2>>"$tmp/watch.log" || true
    ((have_forkopen)) || continue
    "$watch" paint -n "$per_turn" -w "$warm" -a "$tmp/raw/forkopen$1" -- "$fo" "$tmp/X.DOC" \
      >/dev/null 2>>"$tmp/watch.log" || true
    [[ -z $base ]] || "$watch" paint -n "$per_turn" -w "$warm" -a "$tmp/raw/base$1" -- "$base" "$tmp/X.DOC" \
      >/dev/null 2>>"$tmp/watch.log" || true
  done
  summarise "floor$1"
  ((have_forkopen)) && summarise "forkopen$1"
  [[ -z $base ]] || summarise "base$1"
}
say "measuring floor and forkopen, taking turns"
take_turns ""
forkopen_works=0
if ((have_forkopen)); then
  has forkopen first_paint_ms && forkopen_works=1
fi
if part x11; then

# A desktop loads X resources into the server (as xrdb -merge does from
# ~/.Xresources), and every client that reads one of them reads them all.
# A typical set, the DPI among it at the scale of the bare rows.
cat >"$tmp/Xresources" <<'RESOURCES'
Xft.dpi: 96
Xft.antialias: 1
Xft.hinting: 1
Xft.hintstyle: hintslight
Xft.rgba: rgb
Xft.lcdfilter: lcddefault
Xcursor.theme: Adwaita
Xcursor.size: 24
*customization: -color
XTerm*faceName: DejaVu Sans Mono
XTerm*faceSize: 11
XTerm*background: black
XTerm*foreground: grey90
URxvt.font: xft:DejaVu Sans Mono:size=11
URxvt.scrollBar: false
Emacs.font: DejaVu Sans Mono-11
RESOURCES
say "measuring floor and forkopen with desktop resources loaded, taking turns"
xrdb -merge "$tmp/Xresources"
take_turns _xrdb
xrdb -remove

# Under a window manager, as on a desktop: openbox, the resources loaded.
openbox_pid=""
if command -v openbox >/dev/null; then
  xrdb -merge "$tmp/Xresources"
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  openbox_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05
  done
  say "measuring floor and forkopen under openbox, taking turns"
  take_turns _wm
  kill "$openbox_pid"; wait "$openbox_pid" 2>/dev/null || true
  openbox_pid=""
  xrdb -remove
fi

# Round trips and bytes to the first picture, through a counting proxy
# between the program and the server (bench/first_paint/xcount.py): the
# same every run, so one run each.
xcount() {  # OUT PROGRAM ARGS...
  local out=$1 proxy program; shift
  rm -f "$tmp/xcount.ready" "$out"
  # From a display number picked at random: another benchmark on the machine
  # counts through a proxy of its own, and its program must not find ours.
  python3 "$src/bench/first_paint/xcount.py" "${DISPLAY#:}" $((100 + RANDOM % 800)) "$out" >"$tmp/xcount.ready" &
  proxy=$!
  for _ in $(seq 200); do [[ -s $tmp/xcount.ready ]] && break; sleep 0.01; done
  DISPLAY=127.0.0.1:$(awk '{ print $2 }' "$tmp/xcount.ready") "$@" >/dev/null 2>&1 &
  program=$!
  for _ in $(seq 500); do [[ -s $out ]] && break; sleep 0.01; done
  # Either may have ended already; a row without figures says so.
  kill "$program" "$proxy" 2>/dev/null || true
  wait "$program" "$proxy" 2>/dev/null || true
}
if command -v python3 >/dev/null; then
  say "counting round trips to the first picture"
  xrdb -merge "$tmp/Xresources"
  xcount "$tmp/out/trips_floor" "$build/bench_floor"
  ((have_forkopen)) && xcount "$tmp/out/trips_forkopen" "$fo" "$tmp/X.DOC"
  [[ -z $base ]] || xcount "$tmp/out/trips_base" "$base" "$tmp/X.DOC"
  xrdb -remove
fi
fi
# At 192 DPI the Associate dialog's picture (366 by 358 pixels, 512 KB) is
# more than XPutImage puts in one request: its first part and its whole,
# beside the floor putting a picture of the same size with XPutImage.
if part x11; then
  say "measuring the dialog at 192 DPI beside a floor of its size, taking turns"
  echo 'Xft.dpi: 192' | xrdb -merge
  for ((turn = 0; turn < turns; turn++)); do
    "$watch" paint -n 1 -w "$warm" -a "$tmp/raw/floor_192" -- "$build/bench_floor" 366 358 \
      >/dev/null 2>>"$tmp/watch.log" || true
    ((have_forkopen)) || continue
    "$watch" dialog -n 1 -w "$warm" -a "$tmp/raw/dialog_192" -- "$fo" "$tmp/X.DOC" >/dev/null 2>>"$tmp/watch.log" || true
    [[ -z $base ]] || "$watch" dialog -n 1 -w "$warm" -a "$tmp/raw/base_dialog_192" -- "$base" "$tmp/X.DOC" \
      >/dev/null 2>>"$tmp/watch.log" || true
  done
  xrdb -remove
  summarise floor_192
  ((have_forkopen)) && summarise dialog_192
  [[ -z $base ]] || summarise base_dialog_192
fi
trips() { awk -v f="$2" '{ for (i = 1; i < NF; i += 2) if ($i == f) print $(i + 1) }' "$tmp/out/trips_$1" 2>/dev/null; }

peer_rows=(dmenu xmessage yad zenity)
declare -A peer_pkg=([dmenu]=suckless-tools [xmessage]=x11-utils [yad]=yad [zenity]=zenity)
if part peers; then
[[ -n ${skipped[suckless-tools]:-} ]] || measure dmenu paint "${n[@]}" -i "$tmp/choices" -- dmenu
[[ -n ${skipped[x11-utils]:-} ]] || measure xmessage paint "${n[@]}" -- xmessage -buttons alpha,beta X.DOC
[[ -n ${skipped[yad]:-} ]] || measure yad paint "${n[@]}" -- yad --list --column=Program alpha beta
[[ -n ${skipped[zenity]:-} ]] || measure zenity paint "${n[@]}" -- zenity --list --column=Program alpha beta
fi

part launch && measure spawn spawn -n $((runs * 3)) -w "$warm" -- "$tmp/bin/beta" "$tmp/X.DOC"
sizes=(1000 5000 10000)
# alternate LABEL MODE [watch options]: Forkopen (and the base) in turns,
# one run each, into LABEL and base_LABEL.
alternate() {
  local label=$1 mode=$2 turn; shift 2
  say "measuring $label"
  for ((turn = 0; turn < turns; turn++)); do
    "$watch" "$mode" -n 1 -w "$warm" -a "$tmp/raw/$label" "$@" -- "$fo" "$tmp/X.DOC" \
      >/dev/null 2>>"$tmp/watch.log" || true
    [[ -z $base ]] || "$watch" "$mode" -n 1 -w "$warm" -a "$tmp/raw/base_$label" "$@" -- "$base" "$tmp/X.DOC" \
      >/dev/null 2>>"$tmp/watch.log" || true
  done
  summarise "$label"
  [[ -z $base ]] || summarise "base_$label"
}
if ((forkopen_works)); then
  part launch && alternate launch launch -k b
  part launch && alternate help help
  part scale && for size in "${sizes[@]}"; do
    # SIZE three-character suffixes besides DOC, each with two programs,
    # in both sections as the dialog writes them, in the order that Adds
    # over time leave them: none (a fixed shuffle).
    awk -v n="$size" 'BEGIN {
      d = "0123456789abcdefghijklmnopqrstuvwxyz"
      print "[Extensions]"
      for (i = 0; i < n; i++) { k[i] = substr(d, int(i/1296)%36+1, 1) substr(d, int(i/36)%36+1, 1) substr(d, i%36+1, 1)
        if (k[i] == "doc") k[i] = "zzz"; print k[i] "=forkopen.exe ^." k[i] }
      srand(n)
      for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = k[i]; k[i] = k[j]; k[j] = t }
      print "[forkopen]\nDisplayPath=no\nDisplaySuffix=no\ndoc=alpha beta"
      for (i = 0; i < n; i++) print k[i] "=alpha" i " beta" i }' >"$tmp/win$size.ini"
    WININI=$tmp/win$size.ini alternate "dialog$size" dialog
  done
  # Add, Change and Delete on their own, on the largest of those profiles:
  # each run on a fresh copy, so that each acts on the same file.
  largest=${sizes[-1]}
  declare -A command_text=([add]="q1w alpha beta" [change]="00a alpha gamma" [delete]="00b")
  declare -A command_key=([add]=a [change]=c [delete]=d)
  part scale && for command in add change delete; do
    say "measuring $command on $largest"
    for ((turn = 0; turn < turns + warm; turn++)); do
      for who in forkopen base; do
        program=$fo
        [[ $who == base ]] && { [[ -n $base ]] || continue; program=$base; }
        raw=$tmp/raw/$command; [[ $who == base ]] && raw=$tmp/raw/base_$command
        ((turn < warm)) && raw=/dev/null
        cp "$tmp/win$largest.ini" "$tmp/command.ini"
        WININI=$tmp/command.ini "$watch" command -n 1 -w 0 -a "$raw" -t "${command_text[$command]}" \
          -c "${command_key[$command]}" -- "$program" "$tmp/X.DOC" >/dev/null 2>>"$tmp/watch.log" || true
      done
    done
    summarise "$command"
    [[ -z $base ]] || summarise "base_$command"
  done
fi
profile_cold="" profile_warm=""
if ((have_profile)) && part scale; then
  # About 1 MB of profile, the key asked for on its last line.
  awk 'BEGIN { for (s = 0; s < 22; s++) { print "[section" s "]"
      for (i = 0; i < 1000; i++) printf "key%05d=alpha beta gamma delta epsilon zeta eta\n", i }
    print "[forkopen]\ndoc=alpha beta" }' >"$tmp/big.ini"
  say "measuring GetProfileString on $(du -k "$tmp/big.ini" | cut -f1) KB"
  for _ in $(seq $((runs + warm))); do
    WININI=$tmp/big.ini "$build/bench_profile_get" forkopen doc 1000 || true
  done | tail -n "$runs" | sort -n >"$tmp/profile"
  if [[ -s $tmp/profile ]]; then
    profile_cold=$(awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }' "$tmp/profile")
    profile_warm=$(sort -n -k2 "$tmp/profile" | awk '{ a[NR] = $2 } END { print a[int((NR + 1) / 2)] }')
  fi
fi
profile_table=""
if part scale; then
  say "measuring winini and GetProfileString from 100 to 100,000 associations"
  base_folder=""
  [[ -n $base && -x $(dirname "$base")/winini && -x $(dirname "$base")/bench_profile_get ]] && base_folder=$(dirname "$base")
  ninja -C "$build" winini >/dev/null 2>&1 &&
    profile_table=$(BENCH_RUNS=$runs python3 bench/profile_scale.py "$build" $base_folder) || profile_table=""
fi
sync_table=""
if ((have_sync)); then
  say "measuring the desktop sync from 50 to 5000 suffixes"
  sync_table=$(bench/sync_scale.sh "$build/winopen") || sync_table=""
fi

# --- Wayland: the floor and Forkopen under one headless sway --------------
# sway refuses root: it runs as nobody then, in a runtime folder of its own.
# A waiting wtype puts a keyboard on the seat, as on a desktop; no pointer
# is over the windows.
wayland_measured=0
if ((have_forkopen)) && part wayland && command -v sway >/dev/null && command -v wtype >/dev/null; then
  runtime=$tmp/runtime
  mkdir -m 700 "$runtime"
  as=()
  if [[ $(id -u) == 0 ]]; then
    chmod o+x "$tmp"; chown 65534:65534 "$runtime"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  printf 'output HEADLESS-1 resolution 1280x1024\nxwayland disable\n' >"$tmp/sway.conf"
  XDG_RUNTIME_DIR=$runtime WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as[@]}" sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
  sway_pids+=($!)
  for _ in $(seq 200); do [[ -S $runtime/wayland-1 ]] && ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1 && break; sleep 0.05; done
  if [[ -S $runtime/wayland-1 ]]; then
    export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock); export SWAYSOCK
    # (Its wait, in ms, goes to 32 bits of µs: a day would be eight minutes.)
    wtype -s 2000000 & sway_pids+=($!)
    sleep 0.2
    say "measuring the Wayland floor and forkopen on Wayland, taking turns"
    for ((turn = 0; turn < turns; turn++)); do
      "$build/bench_wl_watch" -n "$per_turn" -w "$warm" -a "$tmp/raw/wl_floor" -- "$build/bench_wayland_floor" \
        >/dev/null 2>>"$tmp/watch.log" || true
      "$build/bench_wl_watch" -n "$per_turn" -w "$warm" -a "$tmp/raw/wl_keys" -- "$build/bench_wayland_floor_keys" \
        >/dev/null 2>>"$tmp/watch.log" || true
      "$build/bench_wl_watch" -n "$per_turn" -w "$warm" -a "$tmp/raw/wl_forkopen" -- "$fo" "$tmp/X.DOC" \
        >/dev/null 2>>"$tmp/watch.log" || true
      [[ -z $base ]] || "$build/bench_wl_watch" -n "$per_turn" -w "$warm" -a "$tmp/raw/wl_base" -- "$base" "$tmp/X.DOC" \
        >/dev/null 2>>"$tmp/watch.log" || true
    done
    summarise wl_floor
    summarise wl_keys
    summarise wl_forkopen
    [[ -z $base ]] || summarise wl_base
    has wl_forkopen first_paint_ms && has wl_floor first_paint_ms && wayland_measured=1
    unset WAYLAND_DISPLAY SWAYSOCK
  else
    say "sway did not start: the Wayland row is not measured"; cat "$tmp/sway.log" >&2
  fi
fi

# --- the table ------------------------------------------------------------
ms() { has "$1" "$2" && printf '%.2f (%.2f–%.2f)' "$(get "$1" "$2")" "$(get "$1" "$2" 3)" "$(get "$1" "$2" 4)" || printf 'not measured'; }
mb() { has "$1" vmhwm_kb && calc "$(get "$1" vmhwm_kb) / 1024" 1 || printf 'not measured'; }
x() { has "$1" "$3" && has "$2" "$3" && printf '%s×' "$(calc "$(get "$1" "$3") / $(get "$2" "$3")")" || printf '–'; }
# by_turn LABEL FLOOR NAME: the median over the turns of each turn's ratio
# of LABEL's figure to FLOOR's, from the turns both ran in.
by_turn() {
  awk -v name="$3" '
    $1 == "turn" { turn = $2; next }
    $1 == name && FILENAME == ARGV[1] { a[turn] = $2 }
    $1 == name && FILENAME == ARGV[2] { b[turn] = $2 }
    END {
      n = 0
      for (t in a) if ((t in b) && b[t] > 0) r[++n] = a[t] / b[t]
      if (!n) { printf "–"; exit }
      for (i = 2; i <= n; i++) for (j = i; j > 1 && r[j - 1] > r[j]; j--) { v = r[j]; r[j] = r[j - 1]; r[j - 1] = v }
      printf "%.2f×", n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
    }' "$tmp/raw/$1" "$tmp/raw/$2" 2>/dev/null || printf '–'
}

cpu=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
mem=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
xvfb_version=$(dpkg-query -W -f='${Version}' xvfb 2>/dev/null || echo unknown)
fo_note=""
((forkopen_works)) || fo_note=" Forkopen: not measured (build/forkopen $( ((have_forkopen)) && echo "did not paint a window" || echo "does not build"))."

{
  echo "# Forkopen against the floor and its peers"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) CPUs, $cpu; $mem; Xvfb $xvfb_version; $(uname -sr)."
  echo "Each figure is the median of $runs runs after $warm warm-up run(s), with the range in brackets.$fo_note"
  echo
  echo "## First paint and peak memory"
  echo
  echo "First paint: fork of the program to the first drawing inside its first mapped top-level"
  echo "window (DAMAGE on the root). Settled: to the last drawing before 300 ms of stillness."
  echo "Memory: VmHWM read just before the program is killed. The floor and Forkopen take"
  echo "turns, one run each after its own warm-up, so their ratio is measured under the same"
  echo "load. The floor's window has no background, as Forkopen's has none: its first paint is"
  echo "its own drawing, not the server's fill at the map. \"With resources\": a desktop's X"
  echo "resources loaded (\`xrdb -merge\` of a typical set with \`Xft.dpi\`); \"under openbox\":"
  echo "the same, under openbox.${base:+ \"Before\": $base, in the same turns.}"
  echo
  echo "\"By turn\": the median of each turn's ratio of the program's first paint to the floor's"
  echo "in the same turn."
  echo
  echo "| program | first paint, ms | × floor | × floor, by turn | settled, ms | × floor | peak RSS, MB | × floor |"
  echo "|---|---|---|---|---|---|---|---|"
  for suffix in "" _xrdb _wm; do
    case $suffix in _xrdb) how=", with resources" ;; _wm) how=", under openbox" ;; *) how="" ;; esac
    for p in floor forkopen ${base:+base}; do
      has "$p$suffix" first_paint_ms || continue
      name=$p; [[ $p == base ]] && name="forkopen before"
      echo "| $name$how | $(ms $p$suffix first_paint_ms) | $(x $p$suffix floor$suffix first_paint_ms) | $(by_turn $p$suffix floor$suffix first_paint_ms) | $(ms $p$suffix settled_ms) | $(x $p$suffix floor$suffix settled_ms) | $(mb $p$suffix) | $(x $p$suffix floor$suffix vmhwm_kb) |"
    done
  done
  echo
  echo "To the first drawing request, through a counting proxy, with the resources loaded: a"
  echo "round trip is a time the program sent more after the server had answered it."
  echo
  echo "| program | round trips | bytes sent | bytes received |"
  echo "|---|---|---|---|"
  for p in floor forkopen ${base:+base}; do
    [[ -n $(trips $p round_trips) ]] || continue
    name=$p; [[ $p == base ]] && name="forkopen before"
    echo "| $name | $(trips $p round_trips) | $(trips $p client_bytes) | $(trips $p server_bytes) |"
  done
  echo
  echo "At 192 DPI: the Associate dialog (Alt+Space, 'a') from its first drawing to its last, beside"
  echo "a floor whose window is the dialog's size and whose picture is one XPutImage of it, which"
  echo "Xlib sends as three requests of 256 KB at most; medians of the gap within each run."
  echo
  echo "| program | first part, ms | whole, ms | whole − first part, ms |"
  echo "|---|---|---|---|"
  gap() {
    paste <(awk -v n="$2" '$1 == n { print $2 }' "$tmp/raw/$1" 2>/dev/null) \
      <(awk -v n="$3" '$1 == n { print $2 }' "$tmp/raw/$1" 2>/dev/null) |
      awk 'NF == 2 { print $2 - $1 }' | sort -n |
      awk '{ d[NR] = $1 } END { if (!NR) print "–"; else printf "%.2f", NR % 2 ? d[(NR + 1) / 2] : (d[NR / 2] + d[NR / 2 + 1]) / 2 }'
  }
  echo "| floor of the dialog's size | $(ms floor_192 first_paint_ms) | $(ms floor_192 settled_ms) | $(gap floor_192 first_paint_ms settled_ms) |"
  echo "| forkopen's dialog | $(ms dialog_192 dialog_first_ms) | $(ms dialog_192 dialog_settled_ms) | $(gap dialog_192 dialog_first_ms dialog_settled_ms) |"
  [[ -z $base ]] || echo "| forkopen's dialog before | $(ms base_dialog_192 dialog_first_ms) | $(ms base_dialog_192 dialog_settled_ms) | $(gap base_dialog_192 dialog_first_ms dialog_settled_ms) |"
  echo
  echo "| program | first paint, ms | × floor | settled, ms | × floor | peak RSS, MB | × floor |"
  echo "|---|---|---|---|---|---|---|"
  for p in "${peer_rows[@]}"; do
    pkg=${peer_pkg[$p]:-}
    if [[ -n $pkg && -n ${skipped[$pkg]:-} ]]; then
      echo "| $p | skipped: $pkg could not be installed | | | | | |"; continue
    fi
    echo "| $p | $(ms $p first_paint_ms) | $(x $p floor first_paint_ms) | $(ms $p settled_ms) | $(x $p floor settled_ms) | $(mb $p) | $(x $p floor vmhwm_kb) |"
  done
  echo
  echo "## On Wayland"
  echo
  echo "Under one headless sway (its pixman renderer), a keyboard on the seat. First paint: fork"
  echo "of the program to sway's IPC saying it mapped the program's toplevel (its first picture"
  echo "committed). Memory: VmHWM 300 ms later. The floor is a bare wl_shm client mapping one"
  echo "window; the floor with keys is the same client that also takes the seat's keyboard and"
  echo "compiles the keymap the compositor sends (xkbcommon) once its picture is committed, as"
  echo "Forkopen does. The three (and the build before, with BENCH_BASE) take turns as above."
  echo
  echo "| program | first paint, ms | × floor | × floor with keys | peak RSS, MB | × floor | × floor with keys |"
  echo "|---|---|---|---|---|---|---|"
  if ((wayland_measured)); then
    declare -A wl_name=([wl_floor]=floor [wl_keys]="floor with keys" [wl_forkopen]=forkopen [wl_base]="forkopen before")
    for p in wl_floor wl_keys wl_forkopen ${base:+wl_base}; do
      echo "| ${wl_name[$p]} | $(ms $p first_paint_ms) | $(x $p wl_floor first_paint_ms) | $(x $p wl_keys first_paint_ms) | $(mb $p) | $(x $p wl_floor vmhwm_kb) | $(x $p wl_keys vmhwm_kb) |"
    done
  else
    echo "| not measured (no sway here) | | | | | | |"
  fi
  echo
  echo "## Forkopen against each peer"
  echo
  echo "| peer | its first paint ÷ Forkopen's | its settled paint ÷ Forkopen's | its peak RSS ÷ Forkopen's |"
  echo "|---|---|---|---|"
  for p in "${peer_rows[@]}"; do
    echo "| $p | $(x $p forkopen first_paint_ms) | $(x $p forkopen settled_ms) | $(x $p forkopen vmhwm_kb) |"
  done
  echo
  echo "## Launch"
  echo
  echo "XTest key press 'b' (the window painted and still) to the recorder's first instruction as"
  echo "the program \`beta\`, and to Forkopen's exit. The spawn itself: posix_spawnp of the same"
  echo "recorder from the small watcher process."
  echo
  echo "| measure | ms |"
  echo "|---|---|"
  echo "| spawn itself | $(ms spawn spawn_ms) |"
  echo "| key press to program start | $(ms launch key_to_start_ms) |"
  beyond=""
  has launch key_to_start_ms && beyond=$(calc "$(get launch key_to_start_ms) - $(get spawn spawn_ms)" 3)
  echo "| beyond the spawn | ${beyond:-not measured} |"
  echo "| key press to Forkopen's exit | $(ms launch key_to_exit_ms) |"
  echo "| program start to Forkopen's exit | $(ms launch start_to_exit_ms) |"
  if [[ -n $base ]]; then
    echo "| before: key press to program start | $(ms base_launch key_to_start_ms) |"
    echo "| before: key press to Forkopen's exit | $(ms base_launch key_to_exit_ms) |"
  fi
  echo
  echo "The help window: Alt+Space, then 'h' (Help) to its first paint; then Page Down in it to"
  echo "the paint of the next page."
  echo
  echo "| measure | ms |${base:+ before, ms |}"
  echo "|---|---|${base:+---|}"
  echo "| 'h' to the help window's first paint | $(ms help help_first_ms) |${base:+ $(ms base_help help_first_ms) |}"
  echo "| Page Down to its paint | $(ms help help_scroll_ms) |${base:+ $(ms base_help help_scroll_ms) |}"
  echo
  echo "## Profile scale"
  echo
  echo "Alt+Space, then 'a' (Associate...) to the dialog's first and settled paint, with the"
  echo "profile holding that many associations besides DOC, in a shuffled order."
  echo
  echo "| associations | dialog first paint, ms | settled, ms | settled per 1000, ms |${base:+ before: settled, ms |}"
  echo "|---|---|---|---|${base:+---|}"
  for size in "${sizes[@]}"; do
    per="–"; has dialog$size dialog_settled_ms && per=$(calc "$(get dialog$size dialog_settled_ms) * 1000 / $size")
    echo "| $size | $(ms dialog$size dialog_first_ms) | $(ms dialog$size dialog_settled_ms) | $per |${base:+ $(ms base_dialog$size dialog_settled_ms) |}"
  done
  echo
  echo "GetProfileString of the last key of a $( [[ -f $tmp/big.ini ]] && du -k "$tmp/big.ini" | cut -f1 || echo 1000) KB profile: cold is the first"
  echo "call of a fresh process (the file in the page cache), warm the mean of the next 1000 calls."
  echo
  echo "| cold, µs | warm, µs |"
  echo "|---|---|"
  echo "| ${profile_cold:-not measured} | ${profile_warm:-not measured} |"
  echo
  echo "The dialog's commands on their own, on the profile of ${sizes[-1]}: the suffix and programs typed"
  echo "into its fields, then Alt and the command's letter to the dialog's first and settled paint,"
  echo "each run on a fresh copy of the profile (Add a new suffix, Change and Delete listed ones)."
  echo
  echo "| command | first paint, ms | settled, ms |${base:+ before: first, ms | before: settled, ms |}"
  echo "|---|---|---|${base:+---|---|}"
  for command in add change delete; do
    echo "| $command | $(ms $command command_first_ms) | $(ms $command command_settled_ms) |${base:+ $(ms base_$command command_first_ms) | $(ms base_$command command_settled_ms) |}"
  done
  echo
  echo "\`winini get\`, \`winini set\` (on a fresh copy) and the first GetProfileString of a fresh"
  echo "process (bench_profile_get), the key on the profile's last line, each suffix in both sections"
  echo "in a shuffled order: the process's wall time (the call's own for GetProfileString) and peak"
  echo "memory (maxrss), medians of $runs runs taken in turns with the build before."
  echo
  echo "${profile_table:-not measured}"
  echo
  echo "## Desktop sync scale"
  echo
  echo "\`winopen --sync\` with WIN.INI holding that many suffixes the MIME database does not know (each"
  echo "gets a type of ours, compiled by update-mime-database), over the system's database:"
  echo "the first sync, one with nothing to do, a Change (one known suffix more) and the release."
  echo
  echo "${sync_table:-not measured}"
  echo
  echo "## Ratios"
  echo
  fp_floor="" fp_dmenu="" mem_floor="" growth=""
  if ((forkopen_works)); then
    fp_floor=$(calc "$(get forkopen first_paint_ms) / $(get floor first_paint_ms)")
    has dmenu first_paint_ms && fp_dmenu=$(calc "$(get dmenu first_paint_ms) / $(get forkopen first_paint_ms)")
    mem_floor=$(calc "$(get forkopen vmhwm_kb) / $(get floor vmhwm_kb)")
    has dialog5000 dialog_settled_ms && has dialog10000 dialog_settled_ms &&
      growth=$(calc "$(get dialog10000 dialog_settled_ms) / $(get dialog5000 dialog_settled_ms)")
  fi
  echo "| comparison | ratio |"
  echo "|---|---|"
  echo "| Forkopen's first paint ÷ the floor's | ${fp_floor:-–}× |"
  echo "| dmenu's first paint ÷ Forkopen's | ${fp_dmenu:-–}× |"
  echo "| Forkopen's peak RSS ÷ the floor's | ${mem_floor:-–}× |"
  echo "| with resources: Forkopen's first paint ÷ the floor's | $(x forkopen_xrdb floor_xrdb first_paint_ms) |"
  echo "| with resources: Forkopen's peak RSS ÷ the floor's | $(x forkopen_xrdb floor_xrdb vmhwm_kb) |"
  echo "| under openbox: Forkopen's first paint ÷ the floor's | $(x forkopen_wm floor_wm first_paint_ms) |"
  echo "| round trips to the first picture: Forkopen's − the floor's | $( [[ -n $(trips forkopen round_trips) && -n $(trips floor round_trips) ]] && echo $(($(trips forkopen round_trips) - $(trips floor round_trips))) || echo –) |"
  echo "| on Wayland: Forkopen's first paint ÷ the wl_shm floor's | $( ((wayland_measured)) && x wl_forkopen wl_floor first_paint_ms || echo –) |"
  echo "| on Wayland: Forkopen's peak RSS ÷ the wl_shm floor's | $( ((wayland_measured)) && x wl_forkopen wl_floor vmhwm_kb || echo –) |"
  echo "| on Wayland: Forkopen's first paint ÷ the floor with keys' | $( ((wayland_measured)) && x wl_forkopen wl_keys first_paint_ms || echo –) |"
  echo "| on Wayland: Forkopen's peak RSS ÷ the floor with keys' | $( ((wayland_measured)) && x wl_forkopen wl_keys vmhwm_kb || echo –) |"
  echo "| the dialog on 10,000 ÷ on 5,000 (settled) | ${growth:-–}× |"
} >"$results"

cat "$results"
[[ ! -s $tmp/watch.log ]] || { say "the watcher said:"; sort "$tmp/watch.log" | uniq -c | head -20 >&2; }
