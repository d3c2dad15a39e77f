#!/usr/bin/env bash
# Installed applications in the button menu, under openbox: an entry's
# button shows its Name in the user's language, its first letter starts
# its Exec line with the file in its folder, and a Terminal=true entry runs
# in the terminal (a recorder in x-terminal-emulator's place).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
start_openbox
make_recorder "$E2E_TMP" write
make_folder_recorder notepad
make_folder_recorder x-terminal-emulator
apps="$E2E_TMP/sys/applications"
mkdir -p "$apps" "$E2E_TMP/work"
export XDG_DATA_DIRS="$E2E_TMP/sys"
printf '[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nExec=notepad --new-window %%f\nPath=%s\n' \
  "$E2E_TMP/work" >"$apps/editor.desktop"
printf '[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %%F\nTerminal=true\n' >"$apps/vim.desktop"
use_profile '[forkopen]\nDOC=write editor.desktop vim.desktop\n'
unset LC_ALL LC_MESSAGES
cd "$E2E_TMP"

# run_case KEY...: opens LETTER.DOC (a name relative to here), types the
# keys, and checks that forkopen ended with 0.
run_case() {
  rm -f "$E2E_TMP"/*.args
  LANG=de_DE.UTF-8 forkopen LETTER.DOC &
  local pid=$! id rc=0
  id=$(wait_window "forkopen -- LETTER.DOC")
  [[ ${SHOT:-} ]] && screenshot "$SHOT"
  send_keys "$id" "$@"
  wait_exit "$pid" || rc=$?
  [[ $rc == 0 ]] || fail "forkopen ended with $rc"
}

# "e", the entry file's own first letter, picks nothing: the button is
# "Bearbeiter".
SHOT="$E2E_TMP/menu.png" run_case e b
wait_file "$E2E_TMP/notepad.args" || fail "the editor was not started"
want=$(printf '%s\n' "$E2E_TMP/work" --new-window "$E2E_TMP/LETTER.DOC")
[[ "$(cat "$E2E_TMP/notepad.args")" == "$want" ]] || fail "the editor got [$(cat "$E2E_TMP/notepad.args")]"
[[ ! -e "$E2E_TMP/write.args" ]] || fail "e started write"

run_case v
wait_file "$E2E_TMP/x-terminal-emulator.args" || fail "vim was not started in the terminal"
want=$(printf '%s\n' "$E2E_TMP" -e vim "$E2E_TMP/LETTER.DOC")
[[ "$(cat "$E2E_TMP/x-terminal-emulator.args")" == "$want" ]] ||
  fail "the terminal got [$(cat "$E2E_TMP/x-terminal-emulator.args")]"
echo "applications: ok"
