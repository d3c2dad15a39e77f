#!/usr/bin/env bash
# On small X screens without a window manager, the windows the program
# places stay on the screen: sixteen buttons at 640x480 all show with the
# caption, and at 320x240 the Associate dialog, larger than the screen,
# keeps its caption on it.  The screenshots are kept for a person to look
# at when FORKOPEN_SNAPSHOTS names a folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

list=""
for ((i = 0; i < 16; i++)); do list+="PROGRAM$i "; done
use_profile "[forkopen]\nDOC=$list\n"

# on_screen ID W H [whole]: the window's top-left corner is on a W x H screen,
# and with "whole" all of it.
on_screen() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  ((x >= 0 && y >= 0)) || fail "window $1 at $x,$y is off the screen's top-left"
  if [[ ${4:-} == whole ]]; then
    ((x + w <= $2 && y + h <= $3)) || fail "window $1 ($w x $h at $x,$y) runs off the $2 x $3 screen"
  fi
  return 0
}

start_xvfb 640x480
forkopen LETTER.DOC &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
on_screen "$id" 640 480 whole
keep_screenshot sixteen-640x480
send_keys "$id" Escape
wait_exit "$pid" || fail "forkopen did not end on Escape"
kill "$_e2e_xvfb"
wait "$_e2e_xvfb" 2>/dev/null || true
_e2e_xvfb=""

start_xvfb 320x240
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
forkopen LETTER.DOC &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
on_screen "$id" 320 240 whole
dialog=$(open_associate "$id" F10)
on_screen "$dialog" 320 240
keep_screenshot associate-320x240
send_keys "$dialog" Escape
wait_gone "$dialog"
send_keys "$id" Escape
wait_exit "$pid" || fail "forkopen did not end on Escape"
echo "small screens: ok"
