#!/usr/bin/env bash
# Opening a file as the desktop does, through winopen: a suffix with two
# programs brings up the button menu, one with a single program starts it
# without Forkopen, and the program gets the real file name.  xdg-open
# reaches winopen through its desktop entry; a command's options and
# quoted words reach the program as arguments of their own; a file that is
# not there is refused in a box, with exit code 2.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[Extensions]\nDOC=forkopen.exe ^.DOC\nTXT=NOTEPAD.EXE --new-window "--title=My notes" ^.TXT\n[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n'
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

# As xdg-open runs it: the file's type handed to the opener's desktop
# entry in a desktop tree of the test's own, over the system's MIME
# database.
mkdir -p "$E2E_TMP/data/applications" "$E2E_TMP/config"
cp "$FORKOPEN_SOURCE/programs/winopen.desktop" "$E2E_TMP/data/applications/"
printf '[Default Applications]\ntext/plain=winopen.desktop\n' >"$E2E_TMP/config/mimeapps.list"
echo "a note" >"$notes"
XDG_DATA_HOME="$E2E_TMP/data" XDG_DATA_DIRS="$E2E_TMP/data:/usr/share" XDG_CONFIG_HOME="$E2E_TMP/config" \
  XDG_CURRENT_DESKTOP= xdg-open "$notes" || fail "xdg-open of a .txt file failed"
wait_file "$E2E_TMP/notepad.args" || fail "notepad was not started directly"
expected=$(printf '%s\n' --new-window "--title=My notes" "$notes" --end--)
[[ "$(cat "$E2E_TMP/notepad.args")" == "$expected" ]] || fail "notepad got $(cat "$E2E_TMP/notepad.args")"

# A file that is not there: the box says so, and winopen ends with 2 once it is closed.
missing="$E2E_TMP/my letters/gone.doc"
winopen "$missing" 2>"$E2E_TMP/missing.err" &
opener=$!
id=$(wait_window Forkopen)
send_keys "$id" Return
rc=0
wait_exit "$opener" 10 || rc=$?
((rc == 2)) || fail "winopen of a missing file ended with $rc"
grep -qF "winopen: The file \"$missing\" does not exist." "$E2E_TMP/missing.err" || fail "$(cat "$E2E_TMP/missing.err")"

if DISPLAY= winopen "$E2E_TMP/picture.xyz" 2>/dev/null; then fail "winopen started something for .xyz"; fi
echo "opener: ok"
