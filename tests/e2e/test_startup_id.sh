#!/usr/bin/env bash
# The hand-off of the focus on X11, under openbox: a program chosen from
# the button menu whose desktop entry says StartupNotify=true (an installed
# application, or a plain program by its own entry) gets a startup ID of
# its own, with the time of the key that chose it, announced on the root
# with the "new:" message before it starts; one whose entry does not ask
# gets none; and the opener, which starts its program without a window,
# ends the launch it was started with.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
start_openbox
# A recorder that writes the startup ID it was handed, whole.
id_recorder() {
  mkdir -p "$E2E_TMP/bin"
  cat >"$E2E_TMP/bin/$1" <<SH
#!/usr/bin/env bash
echo "\${DESKTOP_STARTUP_ID-none}" >"$E2E_TMP/$1.tmp"
mv "$E2E_TMP/$1.tmp" "$E2E_TMP/$1.id"
SH
  chmod +x "$E2E_TMP/bin/$1"
}
id_recorder noter
id_recorder plainer
id_recorder scribe
export PATH="$E2E_TMP/bin:$PATH"
apps="$E2E_TMP/sys/applications"
mkdir -p "$apps"
export XDG_DATA_DIRS="$E2E_TMP/sys"
printf '[Desktop Entry]\nType=Application\nName=Note Pad\nIcon=accessories-text-editor\nExec=noter %%f\nStartupNotify=true\nStartupWMClass=Noter\n' >"$apps/notes.desktop"
printf '[Desktop Entry]\nType=Application\nName=Plain\nExec=plainer %%f\n' >"$apps/plain.desktop"
printf '[Desktop Entry]\nType=Application\nName=Scribe "the" \\\\ pen\nExec=scribe %%f\nStartupNotify=true\n' >"$apps/scribe.desktop"
use_profile '[forkopen]\nDOC=notes.desktop plain.desktop scribe\n[Extensions]\ntxt=plainer ^.txt\n'
touch "$E2E_TMP/LETTER.DOC" "$E2E_TMP/README.txt"

"$FORKOPEN_BUILD/startup_listener" >"$E2E_TMP/messages" &
wait_until grep -qx listening "$E2E_TMP/messages" || fail "the listener did not start"

# choose KEY: opens LETTER.DOC as a launcher would, with an ID of its own,
# and picks a program by KEY.
given=launcher-1-host-forkopen-1_TIME1000
choose() {
  DESKTOP_STARTUP_ID=$given forkopen "$E2E_TMP/LETTER.DOC" &
  local pid=$! id
  id=$(wait_window "forkopen -- LETTER.DOC")
  send_keys "$id" "$1"
  expect_exit "$pid" 0
}

choose n
wait_file "$E2E_TMP/noter.id" || fail "noter was not started"
id=$(cat "$E2E_TMP/noter.id")
[[ $id =~ _TIME([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)) || fail "noter's startup ID is [$id]"
[[ $id != "$given" ]] || fail "noter was handed the launcher's ID"
wait_until grep -qxF "new: ID=$id NAME=\"Note Pad\" SCREEN=0 BIN=noter ICON=accessories-text-editor DESCRIPTION=\"Starting Note Pad\" WMCLASS=Noter" "$E2E_TMP/messages" ||
  fail "no new: message for noter's ID $id: $(cat "$E2E_TMP/messages")"
grep -qxF "remove: ID=$given" "$E2E_TMP/messages" || fail "forkopen did not end the launch it was given"

choose p
wait_file "$E2E_TMP/plainer.id" || fail "plainer was not started"
[[ $(cat "$E2E_TMP/plainer.id") == none ]] || fail "plainer, whose entry does not ask, got [$(cat "$E2E_TMP/plainer.id")]"

# A plain name whose own entry asks; its message comes after any that
# plainer's start would have sent, so that one is looked for then.
choose s
wait_file "$E2E_TMP/scribe.id" || fail "scribe was not started"
id=$(cat "$E2E_TMP/scribe.id")
[[ $id =~ -scribe-[0-9]+_TIME[0-9]+$ ]] || fail "scribe's startup ID is [$id]"
wait_until grep -qxF "new: ID=$id NAME=\"Scribe \\\"the\\\" \\\\ pen\" SCREEN=0 BIN=scribe DESCRIPTION=\"Starting Scribe \\\"the\\\" \\\\ pen\"" "$E2E_TMP/messages" ||
  fail "no new: message for scribe's ID $id: $(cat "$E2E_TMP/messages")"
! grep -q 'BIN=plainer' "$E2E_TMP/messages" || fail "plainer's start was announced"

# The opener starts plainer with no window of its own: it ends its launch.
rm -f "$E2E_TMP/plainer.id"
DESKTOP_STARTUP_ID=opener-2_TIME2000 winopen "$E2E_TMP/README.txt" || fail "winopen failed"
wait_file "$E2E_TMP/plainer.id" || fail "winopen did not start plainer"
[[ $(cat "$E2E_TMP/plainer.id") == none ]] || fail "winopen handed on [$(cat "$E2E_TMP/plainer.id")]"
wait_until grep -qxF "remove: ID=opener-2_TIME2000" "$E2E_TMP/messages" ||
  fail "winopen did not end its launch: $(cat "$E2E_TMP/messages")"
echo "startup id: ok"
