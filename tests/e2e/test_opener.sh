#!/usr/bin/env bash
# Opening a file as the desktop does, through winopen: a suffix with two
# programs brings up the button menu, one with a single program starts it
# without Forkopen, and the program gets the real file name.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[Extensions]\nDOC=forkopen.exe ^.DOC\nTXT=NOTEPAD.EXE ^.TXT\n[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n'
mkdir -p "$E2E_TMP/my letters"
letter="$E2E_TMP/my letters/Letter.doc"
notes="$E2E_TMP/my letters/notes.txt"
touch "$letter" "$notes"

# A relative name, as a file manager may hand it over, becomes the whole path.
(cd "$E2E_TMP/my letters" && winopen Letter.doc) || fail "winopen of a .doc file failed"
id=$(wait_window "forkopen -- Letter.doc")
send_keys "$id" w
wait_file "$E2E_TMP/write.args" || fail "write was not started from the button menu"
[[ "$(head -n 1 "$E2E_TMP/write.args")" == "$letter" ]] || fail "write got $(cat "$E2E_TMP/write.args")"

winopen "$notes" || fail "winopen of a .txt file failed"
wait_file "$E2E_TMP/notepad.args" || fail "notepad was not started directly"
[[ "$(head -n 1 "$E2E_TMP/notepad.args")" == "$notes" ]] || fail "notepad got $(cat "$E2E_TMP/notepad.args")"

if DISPLAY= winopen "$E2E_TMP/picture.xyz" 2>/dev/null; then fail "winopen started something for .xyz"; fi
echo "opener: ok"
