#!/usr/bin/env bash
# Installs the Debian packages Forkopen needs to build, run and test, and
# only those that are missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config lld valgrind
  libx11-dev libxtst-dev libxi-dev libxrandr-dev libfreetype-dev libfontconfig-dev libpng-dev
  fonts-dejavu-core fonts-wqy-microhei unicode-data
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick desktop-file-utils libxdamage-dev libxfixes-dev openbox
  x11-xserver-utils xdg-utils shared-mime-info libglib2.0-bin dpkg-dev file lintian
  libwayland-dev wayland-protocols libxkbcommon-dev sway wtype grim wl-clipboard jq
  libsystemd-dev dbus at-spi2-core python3-pyatspi orca
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
