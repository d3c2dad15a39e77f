#!/usr/bin/env bash
# A file and a program named in Chinese: the caption and the button show
# the characters from an installed font (the test command installs one),
# not boxes.  The same window with fontconfig shown no fonts draws boxes:
# the two pictures must differ.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
use_profile '[forkopen]\nDOC=\xe7\xbc\x96\xe8\xbe\x91\xe5\x99\xa8 notepad\n'  # 编辑器
name=$'\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\xa1\xa3.DOC'  # 中文文档.DOC
mkdir -p "$E2E_TMP/empty"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
  "$E2E_TMP/empty" "$E2E_TMP/empty" >"$E2E_TMP/no-fonts.conf"

# shot FILE [env...]: the main window's picture, with the given environment.
shot() {
  local file=$1 id pid x y w h
  shift
  env "$@" forkopen "$name" &
  pid=$!
  # xdotool matches names in Latin-1, which has no Chinese: by class.
  id=$(timeout 10 xdotool search --sync --onlyvisible --class forkopen | head -n 1) || true
  [[ -n $id ]] || fail "no window came up"
  read -r x y w h < <(window_geometry "$id")
  # Drawn: the picture is steady, and more than the background is in it.
  drawn() {
    settled_picture "$file" "$x" "$y" "$w" "$h" >/dev/null
    (($(convert "$file" -format %k info:) > 2))
  }
  wait_until drawn || fail "the window was never drawn"
  send_keys "$id" Escape
  expect_exit "$pid" 0
}
shot "$E2E_TMP/cjk.png"
shot "$E2E_TMP/boxes.png" FONTCONFIG_FILE="$E2E_TMP/no-fonts.conf"
a=$(convert "$E2E_TMP/cjk.png" -format '%#' info:)
b=$(convert "$E2E_TMP/boxes.png" -format '%#' info:)
[[ "$a" != "$b" ]] || fail "the Chinese text is drawn as boxes"
echo "CJK text: ok"
