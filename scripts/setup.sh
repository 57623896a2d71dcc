#!/usr/bin/env bash
# Installs the Debian 12 packages Kovarin needs, when any is missing.
#   scripts/setup.sh          what building and running both programs need (scripts/run.sh)
#   scripts/setup.sh --test   also the test and developer tools (scripts/test.sh, build.sh)
set -euo pipefail

# Building (compiler, CMake, Qt, the CLI's JSON and argument libraries, help2man for the man
# pages) and running (the SVG images, the Korean font, the VNC server used when there is no
# display).
packages=(
  cmake ninja-build g++
  qt6-base-dev libqt6svg6
  nlohmann-json3-dev libcli11-dev
  help2man
  fonts-nanum
  tigervnc-standalone-server tigervnc-tools
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    xvfb xdotool wmctrl
    openbox dbus-x11 x11-utils xclip python3 libglib2.0-bin dconf-gsettings-backend
    ibus ibus-hangul fcitx5 fcitx5-hangul fcitx5-frontend-qt6
    chromium
    # Programs we did not write that judge our exports: the journal, the CSV and OFX.
    hledger ledger gnumeric libofx-dev
    # What checks the installed files and the .deb as a distribution would.
    desktop-file-utils appstream lintian man-db dpkg-dev fakeroot file zsh
  )
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--test]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo: packages missing: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
