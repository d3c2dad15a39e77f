#!/usr/bin/env bash
# The opener's fallback under openbox, as the desktop reaches it: with .txt
# associated, text/plain is claimed, and a README (no suffix of ours) is
# opened by xdg-open through winopen's desktop entry in the type's previous
# default, an editor that runs in a terminal: the terminal (a recorder in
# x-terminal-emulator's place) gets the editor and the file, in the entry's
# folder.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
for tool in xdg-mime xdg-open gio; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
# The terminal is xdg-terminal-exec's choice where it is installed.
command -v xdg-terminal-exec >/dev/null && { echo "xdg-terminal-exec is installed: it, not the recorder, would be the terminal"; exit 77; }
start_xvfb 800x600
start_openbox
make_folder_recorder x-terminal-emulator
make_recorder "$E2E_TMP" termedit
use_profile '[Extensions]\nTXT=forkopen.exe ^.TXT\n[forkopen]\nTXT=alpha beta\n'
export XDG_CONFIG_DIRS="$E2E_TMP/etc" XDG_DATA_DIRS="$E2E_TMP/share:/usr/share"
# The user's own profile, where the desktop looks for it: the desktop follows no other.
mv "$WININI" "$XDG_CONFIG_HOME/win.ini"
export WININI="$XDG_CONFIG_HOME/win.ini"
# A desktop whose xdg-open asks gio, as GNOME's does.
export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_DIRS" "$E2E_TMP/share/applications" "$E2E_TMP/work"
cp "$FORKOPEN_SOURCE/programs/winopen.desktop" "$XDG_DATA_HOME/applications/"
printf '[Desktop Entry]\nType=Application\nName=Terminal editor\nExec=termedit %%F\nTerminal=true\nPath=%s\nMimeType=text/plain;\n' \
  "$E2E_TMP/work" >"$E2E_TMP/share/applications/termedit.desktop"
printf '[Default Applications]\ntext/plain=termedit.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
echo "plain words" >"$E2E_TMP/README"

winopen --sync 2>"$E2E_TMP/sync.err" || fail "the sync failed: $(cat "$E2E_TMP/sync.err")"
[[ $(xdg-mime query default text/plain) == winopen.desktop ]] ||
  fail "text/plain was not claimed: $(cat "$E2E_TMP/sync.err")"

cd "$E2E_TMP"
xdg-open "$E2E_TMP/README" 2>"$E2E_TMP/open.err" || fail "xdg-open failed: $(cat "$E2E_TMP/open.err")"
wait_file "$E2E_TMP/x-terminal-emulator.args" 20 ||
  fail "README did not open in the terminal: $(cat "$E2E_TMP/open.err")"
want=$(printf '%s\n' "$E2E_TMP/work" -e termedit "$E2E_TMP/README")
[[ "$(cat "$E2E_TMP/x-terminal-emulator.args")" == "$want" ]] ||
  fail "the terminal got [$(cat "$E2E_TMP/x-terminal-emulator.args")]"
# The editor runs only inside the terminal, which the recorder is.
[[ ! -e "$E2E_TMP/termedit.args" ]] || fail "the editor was started without a terminal"
# The button menu was never shown: the file's suffix has no command.
xdotool search --onlyvisible --name "forkopen" >/dev/null 2>&1 && fail "a Forkopen window came up"
echo "terminal fallback: ok"
