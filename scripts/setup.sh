#!/usr/bin/env bash
# Installs the Debian 12 packages Kovarin builds, runs and tests with, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  clang clang-format libclang-rt-14-dev
  fonts-nanum
  xvfb xdotool
  openbox dbus-x11 x11-utils xclip python3 libglib2.0-bin dconf-gsettings-backend
  ibus ibus-hangul fcitx5 fcitx5-hangul fcitx5-frontend-qt6
  tigervnc-standalone-server tigervnc-tools
  chromium
)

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
