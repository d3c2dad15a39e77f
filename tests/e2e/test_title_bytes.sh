#!/usr/bin/env bash
# A file name that is not UTF-8 reaches the window manager as the
# characters the window draws: E0 80 AF, an overlong form of "/", is three
# characters of their own (as Latin-1), never a slash that would make the
# title name another file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
use_profile '[forkopen]\nDOC=notepad\n'

# hex_property ID NAME: the window's property NAME as its bytes in hex, one line.
hex_property() {
  xprop -id "$1" -notype -f "$2" 8x '$0+' "$2" | sed "s/^$2//"
}

forkopen $'\xE0\x80\xAFetc.DOC' &
pid=$!
id=$(wait_window "forkopen -- .*etc\\.DOC")
title=$(hex_property "$id" _NET_WM_NAME)
# "forkopen -- " as its bytes, then U+00E0 U+0080 U+00AF in UTF-8, then "etc.DOC".
prefix='0x66, 0x6f, 0x72, 0x6b, 0x6f, 0x70, 0x65, 0x6e, 0x20, 0x2d, 0x2d, 0x20'
etc='0x65, 0x74, 0x63, 0x2e, 0x44, 0x4f, 0x43'
[[ $title == "$prefix, 0xc3, 0xa0, 0xc2, 0x80, 0xc2, 0xaf, $etc" ]] ||
  fail "_NET_WM_NAME is not the three characters then etc.DOC: $title"
[[ $title != *0x2f* ]] || fail "_NET_WM_NAME holds a slash: $title"
# The old Latin-1 name holds the same three characters, byte for byte.
legacy=$(hex_property "$id" WM_NAME)
[[ $legacy == "$prefix, 0xe0, 0x80, 0xaf, $etc" ]] || fail "WM_NAME is not the file's bytes: $legacy"
send_keys "$id" Escape
expect_exit "$pid" 0
echo "title bytes: ok"
