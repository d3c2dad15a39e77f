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
# What a script's interpreter would be: started only if a double-click ran the script.
make_recorder "$E2E_TMP" runner
use_profile '; my settings\n[forkopen]\nDisplayPath=no\n'
export HOME="$E2E_TMP/home"
export XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
# The user's own profile, where the desktop looks for it: the desktop
# follows no other.
mkdir -p "$XDG_CONFIG_HOME"
mv "$WININI" "$XDG_CONFIG_HOME/win.ini"
export WININI="$XDG_CONFIG_HOME/win.ini"
export XDG_CONFIG_DIRS="$E2E_TMP/etc" XDG_DATA_DIRS="$E2E_TMP/share:/usr/share"
# A desktop whose xdg-open asks gio, as GNOME's does.
export XDG_CURRENT_DESKTOP=GNOME
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_DIRS" "$E2E_TMP/share/applications"

# Installed as the package installs it, beside the desktop's own editor.
cp "$FORKOPEN_SOURCE/programs/winopen.desktop" "$XDG_DATA_HOME/applications/"
printf '[Desktop Entry]\nType=Application\nName=Text editor\nExec=texteditor --new-window %%F\nMimeType=text/plain;\n' \
  >"$E2E_TMP/share/applications/texteditor.desktop"
update-desktop-database "$E2E_TMP/share/applications"
# The system's terminal editor is no choice for shell scripts here, so that
# they open as every other text: in the editor, by their parent type.
printf '# my choices\n[Default Applications]\ntext/plain=texteditor.desktop\nimage/png=viewer.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n\n[Removed Associations]\napplication/x-shellscript=vim.desktop;\n' \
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
printf '#!/usr/bin/python3\nprint("ran")\n' >"$E2E_TMP/notes.py"
printf '#!/bin/sh\necho ran\n' >"$E2E_TMP/notes.sh"
printf '#!/usr/bin/perl\nprint "ran\\n";\n' >"$E2E_TMP/notes.pl"
printf '[Desktop Entry]\nType=Application\nName=Tool\nExec=runner\n' >"$E2E_TMP/tool.desktop"
chmod +x "$E2E_TMP/notes.py" "$E2E_TMP/notes.sh" "$E2E_TMP/notes.pl" "$E2E_TMP/tool.desktop"
scripts=(notes.py notes.sh notes.pl tool.desktop)

# gio_opens FILE: gio open FILE starts the text editor with it, as the desktop did before any
# sync, and not the runner that [Extensions] names for the script's suffix.
gio_opens() {
  rm -f "$E2E_TMP/texteditor.args"
  gio open "$E2E_TMP/$1"
  wait_file "$E2E_TMP/texteditor.args" || fail "gio open $1 did not open the text editor"
  diff <(printf '%s\n' --new-window "$E2E_TMP/$1" --end--) "$E2E_TMP/texteditor.args" ||
    fail "the text editor got other arguments for $1"
  [[ -e "$E2E_TMP/runner.args" ]] && fail "gio open $1 ran it: $(cat "$E2E_TMP/runner.args")"
  return 0
}
for f in "${scripts[@]}"; do gio_opens "$f"; done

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
# Scripts and desktop entries are kinds of text/plain, and the desktop now
# hands them to the opener; with a runner as their suffixes' commands, a
# double-click still opens each in the editor, as before the sync.
for suffix in py sh pl desktop; do winini set Extensions "$suffix" "runner ^.$suffix" 2>/dev/null; done
for f in "${scripts[@]}"; do gio_opens "$f"; done
for suffix in py sh pl desktop; do winini delete Extensions "$suffix" 2>/dev/null; done

# A suffix whose files are programs is stored but left alone, and the user
# is told so: beside the dialog in one box, from a script on standard error.
# other_box: prints a shown window that is not forkopen's ($pid, edit_association's): the sync's.
other_box() {
  local w
  for w in $(xdotool search --onlyvisible --class forkopen 2>/dev/null); do
    [[ $(xdotool getwindowpid "$w" 2>/dev/null) != "$pid" ]] && { echo "$w"; return 0; }
  done
  return 1
}
# left_alone_box: answers the sync's box, a window of the opener's, not of forkopen's ($pid).
left_alone_box() {
  local box
  wait_until other_box || fail "no box told that .sh was left alone"
  box=$(other_box)
  keep_screenshot desktop-sync-left-alone
  send_keys "$box" Return
  wait_gone "$box"
}
edit_association sh "alpha beta" a left_alone_box
[[ $(xdg-mime query default application/x-shellscript) == "$shell_default" ]] || fail "application/x-shellscript was claimed"
grep -q "x-shellscript=.*winopen" "$XDG_CONFIG_HOME/mimeapps.list" && fail "mimeapps.list gives application/x-shellscript to the opener"
winini delete forkopen SH
winini delete Extensions SH 2>/dev/null
winini set Extensions SH "forkopen.exe ^.SH" 2>"$E2E_TMP/winini.err"
wait_until grep -q 'application/x-shellscript, which the desktop starts as programs: left alone' "$E2E_TMP/winini.err" ||
  fail "no note of .sh being left alone: $(cat "$E2E_TMP/winini.err")"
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
