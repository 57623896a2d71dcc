#!/usr/bin/env bash
# Builds Kovarin and starts the window program. Without a display (no DISPLAY, WAYLAND_DISPLAY
# or QT_QPA_PLATFORM) the program serves its window over VNC on a socket only this account can
# open, and prints the socket, the password and how to reach it over ssh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" --target kovarin
exec "$build/shell/kovarin" "$@"
