#!/usr/bin/env bash
# The Debian package: scripts/package.sh builds it; unpacked into a scratch
# root it holds the programs, the menu entry, the icons, the manual pages
# and its documents, and the programs answer there; every library the
# programs link or open at run time and every font they read comes from a
# package it depends on; lintian finds no error in it.
#
# Run as root with apt-get, it is also installed for real with
# `apt-get install ./forkopen_*.deb` and removed again, and nothing of it
# may be left.  The machine may be shared: the real install is skipped when
# Forkopen is already installed (it would not be ours to remove), and one
# run at a time takes it, under a lock.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "package: $*" >&2; exit 1; }
scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT

deb=$(scripts/package.sh)
[[ -f "$deb" ]] || fail "scripts/package.sh made no package"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# The files, unpacked.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=(usr/bin/forkopen usr/bin/winopen usr/bin/winini
  usr/share/applications/forkopen.desktop usr/share/applications/winopen.desktop
  usr/share/icons/hicolor/scalable/apps/forkopen.svg
  usr/share/man/man1/forkopen.1.gz usr/share/man/man1/winopen.1.gz usr/share/man/man1/winini.1.gz
  usr/share/doc/forkopen/copyright usr/share/doc/forkopen/changelog.gz
  usr/lib/forkopen/backends/forkopen-wayland.so)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/forkopen.png"); done
for f in "${expected[@]}"; do [[ -f "$root/$f" ]] || fail "$f is not in the package"; done
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[[ -z "$extra" ]] || fail "files nobody asked for: $extra"
for program in forkopen winopen winini; do
  [[ "$(env -u DISPLAY "$root/usr/bin/$program" --version)" == "$program "* ]] || fail "$program --version"
done

# The dependencies: each library the programs link, each that the layer
# opens at run time (the libraries its sources name), each font it reads (its DejaVu
# files) and each program it runs by name belongs to a package the package
# depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: Depends: $depends"
declared() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
owner() { { dpkg -S "$1" 2>/dev/null || true; } | awk -F: 'NR == 1 { print $1 }'; }
needed=$(for program in usr/bin/forkopen usr/bin/winopen usr/bin/winini usr/lib/forkopen/backends/forkopen-wayland.so; do
  readelf -d "$root/$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'; done | sort -u)
# The layer names each library it opens at run time once, as the argument of
# kernel::openLibrary or the like: every "lib*.so.N" in its sources.
opened=$(grep -rhoE '"lib[[:alnum:]_+-]+\.so\.[0-9]+"' platform | tr -d '"' | sort -u)
for lib in $needed $opened; do
  path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && !found { print $NF; found = 1 }')
  [[ -n "$path" ]] || fail "$lib is not on this machine"
  # Debian's merged /usr: dpkg may know the file by either name.
  package=$(owner "$path")
  [[ -n "$package" ]] || package=$(owner "$(readlink -f "$path")")
  declared "$package" || fail "$lib comes from $package, which the package does not depend on"
done
for tool in $(grep -rhoE '(runAndWait|startDetached)\(\{"[^"]+"' platform | sed 's/.*{"//; s/"$//' | sort -u); do
  path=$(command -v "$tool") || fail "$tool, which the programs run, is not on this machine"
  package=$(owner "$path")
  [[ -n "$package" ]] || package=$(owner "$(readlink -f "$path")")
  declared "$package" || fail "$tool comes from ${package:-no package}, which the package does not depend on"
done
for font in $(grep -rhoE 'DejaVu[A-Za-z-]*\.ttf' platform | sort -u); do
  package=$(owner "/usr/share/fonts/truetype/dejavu/$font")
  declared "$package" || fail "$font comes from ${package:-no package}, which the package does not depend on"
done

# Lintian: no error.  What else it says is shown.
lintian_log=$scratch/lintian
lintian --fail-on error "$deb" >"$lintian_log" 2>&1 || { cat "$lintian_log" >&2; fail "lintian found errors"; }
grep -E '^[EW]:' "$lintian_log" || true

# The real install and removal.
if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
  echo "package: not root: the package was checked unpacked, not installed"
  echo "package: ok"
  exit 0
fi
exec 9>/tmp/forkopen-package-test.lock
flock -w 600 9 || fail "another run holds the install lock"
if dpkg-query -W -f='${Status}' forkopen 2>/dev/null | grep -q 'ok installed'; then
  echo "package: forkopen is already installed on this machine: the real install is skipped"
  echo "package: ok"
  exit 0
fi
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
# The machine is left as it was found, also after a failure halfway: an
# install that failed may have unpacked the package all the same, and the
# dependencies this machine lacked, which the install brings in, go again.
brought=$(apt_get -s install "$deb" 2>/dev/null | awk '$1 == "Inst" && $2 != "forkopen" { print $2 }')
installed=0
remove() {
  # shellcheck disable=SC2086
  if ((installed)); then apt_get purge forkopen $brought >/dev/null 2>&1 || true; fi
  installed=0
}
trap 'remove; cleanup' EXIT
# A signal ends the script through its EXIT trap too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
installed=1
apt_get install "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install failed"; }
files=$(dpkg-query -L forkopen)
for f in "${expected[@]}"; do grep -qx "/$f" <<<"$files" || fail "/$f was not installed"; done
[[ "$(env -u DISPLAY /usr/bin/forkopen --version)" == "forkopen "* ]] || fail "the installed forkopen does not run"
# In the menu: an application entry that is shown, in a main category,
# whose program and icon are installed.
entry=/usr/share/applications/forkopen.desktop
desktop-file-validate "$entry"
grep -qx 'Type=Application' "$entry" || fail "forkopen.desktop is no application"
grep -qE '^(NoDisplay|Hidden)=true' "$entry" && fail "forkopen.desktop is hidden from the menu"
grep -qE '^Categories=.*Utility;' "$entry" || fail "forkopen.desktop is in no main category"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ "$(command -v "$program")" == /usr/bin/forkopen ]] || fail "the menu's $program is not the installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f /usr/share/icons/hicolor/48x48/apps/$icon.png ]] || fail "the menu's icon $icon is not in the theme"

apt_get remove forkopen >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get remove failed"; }
installed=0
status=$(dpkg-query -W -f='${Status}' forkopen 2>/dev/null || true)
[[ -z "$status" || "$status" == *not-installed ]] || fail "after apt-get remove forkopen is \"$status\""
left=$(while read -r f; do if [[ -e "$f" && ! -d "$f" ]]; then echo "$f"; fi; done <<<"$files")
[[ -z "$left" ]] || fail "apt-get remove left: $left"
[[ ! -e /usr/share/doc/forkopen ]] || fail "apt-get remove left /usr/share/doc/forkopen"
if [[ -n "$brought" ]]; then
  # shellcheck disable=SC2086
  apt_get purge $brought >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get purge $brought failed"; }
fi
echo "package: installed with apt-get, in the menu, and removed without a trace"
echo "package: ok"
