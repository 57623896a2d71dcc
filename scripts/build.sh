#!/usr/bin/env bash
# Configures (once) and builds Kovarin into build/; incremental when already built.
#   scripts/build.sh [--sanitize] [cmake --build options]
# --sanitize: the build with AddressSanitizer and UndefinedBehaviorSanitizer, into build-asan/
# (KOVARIN_SANITIZE=ON, no benchmarks; -O1 -g1, a third quicker to build than -O2 -g and still
# with file and line in every report). KOVARIN_BUILD_DIR names another folder for either.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --test
options=()
default_build="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  options=(-DKOVARIN_SANITIZE=ON -DKOVARIN_BUILD_BENCH=OFF
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  default_build="$root/build-asan"
fi
build="${KOVARIN_BUILD_DIR:-$default_build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVARIN_WERROR=ON \
    "${options[@]}"
fi
cmake --build "$build" -j"$(nproc)" "$@"
