#!/usr/bin/env bash
# Installs what building and running need, builds both programs (kovarin and kovarin-cli,
# without the tests and benchmarks, warnings not fatal) into build-run/, incrementally, and
# starts the window program with the arguments given. kovarin-cli is then
# build-run/cli/kovarin-cli. Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)
# the program serves its window over VNC on a socket only this account can open, and prints
# the socket, the password and how to reach it over ssh.
# KOVARIN_RUN_BUILD_DIR names another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_RUN_BUILD_DIR:-$root/build-run}"
"$root/scripts/setup.sh"
# The test build (scripts/test.sh, build/) keeps -Werror and needs the test packages; this one
# needs neither, so that a newer compiler's new warning never stops a user's build.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVARIN_WERROR=OFF \
    -DKOVARIN_BUILD_TESTS=OFF -DKOVARIN_BUILD_BENCH=OFF
fi
cmake --build "$build" -j"$(nproc)" --target kovarin kovarin-cli
exec "$build/shell/kovarin" "$@"
