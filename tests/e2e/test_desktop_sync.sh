#!/usr/bin/env bash
# The desktop follows the Associate dialog, with the real freedesktop tools
# (xdg-mime, xdg-open, gio, update-mime-database) in a private XDG tree:
# an association made in the dialog is what xdg-open does with the file,
# a claimed type's other files still open in their old application, and
# Delete gives mimeapps.list back byte for byte.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
for tool in xdg-mime xdg-open gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
start_xvfb 800x600
make_recorder "$E2E_TMP" alpha
make_recorder "$E2E_TMP" beta
make_recorder "$E2E_TMP" texteditor
use_profile '; my settings\n[forkopen]\nDisplayPath=no\n'
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
export XDG_CONFIG_DIRS="$E2E_TMP/etc" XDG_DATA_DIRS="$E2E_TMP/share:/usr/share"
# A desktop whose xdg-open asks gio, as GNOME's does.
export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_DIRS" "$E2E_TMP/share/applications"

# Installed as the package installs it, beside the desktop's own editor.
cp "$FORKOPEN_SOURCE/programs/winopen.desktop" "$XDG_DATA_HOME/applications/"
printf '[Desktop Entry]\nType=Application\nName=Text editor\nExec=texteditor --new-window %%F\nMimeType=text/plain;\n' \
  >"$E2E_TMP/share/applications/texteditor.desktop"
update-desktop-database "$E2E_TMP/share/applications"
printf '# my choices\n[Default Applications]\ntext/plain=texteditor.desktop\nimage/png=viewer.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"
cp "$XDG_CONFIG_HOME/mimeapps.list" "$E2E_TMP/mimeapps.before"

default_of() { xdg-mime query default "$1" 2>/dev/null || true; }
is_default() { [[ $(default_of "$1") == "$2" ]]; }
# wait_default TYPE DESKTOP: waits until the desktop's default for TYPE is DESKTOP (the sync
# runs beside the dialog, which does not wait for it).
wait_default() {
  wait_until is_default "$1" "$2" || fail "the default for $1 is \"$(default_of "$1")\", not \"$2\""
}

# open_and_pick FILE LETTER PROGRAM: xdg-open brings up the button menu for FILE, LETTER starts
# PROGRAM, which gets the file's name.
open_and_pick() {
  local id
  rm -f "$E2E_TMP/$3.args"
  xdg-open "$1" &
  # xdg-open runs a dozen helpers before the opener: on a busy machine
  # that takes longer than our own start.
  id=$(wait_window "forkopen -- ${1##*/}" 20)
  send_keys "$id" "$2"
  wait_file "$E2E_TMP/$3.args" || fail "$3 was not started for $1"
  [[ "$(head -n 1 "$E2E_TMP/$3.args")" == "$1" ]] || fail "$3 got $(cat "$E2E_TMP/$3.args")"
}

shell_default=$(xdg-mime query default application/x-shellscript)
echo "some notes" >"$E2E_TMP/notes.abc"
echo "a letter" >"$E2E_TMP/letter.doc"
echo "plain words" >"$E2E_TMP/README"
echo "plain words" >"$E2E_TMP/notes.txt"

# A suffix the MIME database does not know gets a type of its own.
[[ $(gio info -a standard::content-type "$E2E_TMP/notes.abc") == *text/plain* ]] || fail "notes.abc is not text/plain to begin with"
edit_association abc "alpha beta" a
wait_default application/x-forkopen-abc winopen.desktop
[[ $(gio info -a standard::content-type "$E2E_TMP/notes.abc") == *application/x-forkopen-abc* ]] ||
  fail "notes.abc has not our type: $(gio info -a standard::content-type "$E2E_TMP/notes.abc")"
listed=$(gio mime application/x-forkopen-abc)
[[ "$listed" == *"Default application for"*"winopen.desktop"*"Registered applications:"*"winopen.desktop"* ]] ||
  fail "gio mime does not list the opener: $listed"
open_and_pick "$E2E_TMP/notes.abc" b beta
[[ $(xdg-mime query default text/plain) == texteditor.desktop ]] || fail "text/plain was claimed for .abc"

# A suffix the database knows keeps its type.
edit_association doc "alpha beta" a
wait_default application/msword winopen.desktop
open_and_pick "$E2E_TMP/letter.doc" a alpha

# With .txt associated, text/plain is claimed; its other files (README has no
# suffix at all) still open in the editor they opened in before.
edit_association txt "alpha beta" a
wait_default text/plain winopen.desktop
open_and_pick "$E2E_TMP/notes.txt" b beta
rm -f "$E2E_TMP/texteditor.args"
xdg-open "$E2E_TMP/README"
wait_file "$E2E_TMP/texteditor.args" || fail "README did not open in the text editor"
diff <(printf '%s\n' --new-window "$E2E_TMP/README" --end--) "$E2E_TMP/texteditor.args" ||
  fail "the text editor got other arguments"

# A suffix whose files are programs is stored but left alone, and the user
# is told so beside the tool that stored it (winini here, the dialog alike).
winini set Extensions SH "forkopen.exe ^.SH" 2>"$E2E_TMP/winini.err"
box=$(wait_popup none)
keep_screenshot desktop-sync-left-alone
send_keys "$box" Return
wait_gone "$box"
grep -q 'application/x-shellscript, which the desktop starts as programs: left alone' "$E2E_TMP/winini.err" ||
  fail "no note of .sh being left alone: $(cat "$E2E_TMP/winini.err")"
[[ $(xdg-mime query default application/x-shellscript) == "$shell_default" ]] || fail "application/x-shellscript was claimed"
grep -q x-shellscript "$XDG_CONFIG_HOME/mimeapps.list" && fail "mimeapps.list names application/x-shellscript"
winini set Extensions SH ""

# Delete gives each type its old default, and the file its old bytes.
edit_association abc "" d
wait_default application/x-forkopen-abc ""
[[ $(gio info -a standard::content-type "$E2E_TMP/notes.abc") == *text/plain* ]] || fail "our type for .abc is still there"
edit_association doc "" d
edit_association txt "" d
wait_default text/plain texteditor.desktop
wait_until cmp -s "$E2E_TMP/mimeapps.before" "$XDG_CONFIG_HOME/mimeapps.list" ||
  diff "$E2E_TMP/mimeapps.before" "$XDG_CONFIG_HOME/mimeapps.list" || fail "mimeapps.list is not as it was"
grep -qxF "; my settings" "$WININI" || fail "the comment line of WIN.INI was lost"
echo "desktop sync: ok"
