#!/usr/bin/env bash
# Builds Kovarin and runs every test: the ctest suites, then the fuzzers for a bounded time in
# all under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
# Unformatted code fails the run, as a failing test would.
cmake --build "$build" --target format-check
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
"$root/tests/fuzz/run-fuzz.sh" "${KOVARIN_FUZZ_SECONDS:-60}" "$build"
echo "All tests passed."
