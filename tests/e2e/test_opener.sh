#!/usr/bin/env bash
# Opening a file as the desktop does, through winopen: a suffix with two
# programs brings up the button menu, one with a single program starts it
# without Forkopen, and the program gets the real file name.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
bin="$E2E_TMP/bin"
mkdir -p "$bin"
make_recorder "$bin" notepad
make_recorder "$bin" write
export PATH="$bin:$FORKOPEN_BUILD:$PATH"
export WININI="$E2E_TMP/win.ini"
printf '[Extensions]\nDOC=forkopen.exe ^.DOC\nTXT=NOTEPAD.EXE ^.TXT\n[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n' > "$WININI"
mkdir -p "$E2E_TMP/my letters"
letter="$E2E_TMP/my letters/Letter.doc"
notes="$E2E_TMP/my letters/notes.txt"
touch "$letter" "$notes"

# The relative name a file manager may hand over becomes the whole path.
(cd "$E2E_TMP/my letters" && winopen Letter.doc) || fail "winopen of a .doc file failed"
wait_window "^forkopen -- Letter.doc$" >/dev/null
send_keys w
wait_file "$bin/write.args" || fail "write was not started from the button menu"
got=$(tr '\0' '\n' < "$bin/write.args")
[[ "$got" == "$letter" ]] || fail "write got [$got], wanted [$letter]"

winopen "$notes" || fail "winopen of a .txt file failed"
wait_file "$bin/notepad.args" || fail "notepad was not started directly"
got=$(tr '\0' '\n' < "$bin/notepad.args")
[[ "$got" == "$notes" ]] || fail "notepad got [$got], wanted [$notes]"

if DISPLAY= winopen "$E2E_TMP/picture.xyz" 2>/dev/null; then fail "winopen started something for .xyz"; fi
echo "opener: ok"
