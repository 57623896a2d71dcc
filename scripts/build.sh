#!/usr/bin/env bash
# Configures (once) and builds Kovarin into build/; incremental when already built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="${KOVARIN_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVARIN_WERROR=ON
fi
cmake --build "$build" -j"$(nproc)" "$@"
