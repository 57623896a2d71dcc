#!/usr/bin/env bash
# Builds Kovarin and runs every test: the format check, the ctest suites, the same suites again
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then the fuzzers for
# a bounded time, also under both sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BUILD_DIR:-$root/build}"
asan_build="${KOVARIN_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/build.sh"
# Unformatted code fails the run, as a failing test would.
cmake --build "$build" --target format-check
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 600)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer. Any report (an
# error, or leaks at exit) ends the program with status 86, which none of ours uses, so its test
# fails. Only what lies inside Qt and the system libraries is suppressed (tests/sanitizers/).
KOVARIN_BUILD_DIR="$asan_build" "$root/scripts/build.sh" --sanitize
# The input-method tests stay with the plain build: they drive daemons we do not build (IBus,
# fcitx5, Xvfb, openbox), and fcitx5's timing fails them under the slower sanitizer run while
# the suite runs beside them; the composition they type is also checked in-process
# (tst_composition), here too.
(
  cd "$asan_build"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86:check_initialization_order=1:strict_init_order=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
  ctest --output-on-failure -j"$(nproc)" --timeout 600 -E '^screens\.ime\.'
)

"$root/tests/fuzz/run-fuzz.sh" "${KOVARIN_FUZZ_SECONDS:-60}" "$build"
echo "All tests passed."
