#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them (file load/rewrite, then ledger operations,
# then the new-entry totals, the HTML export of a year, the table views' queries, the two
# reports and the graphs). The generated ledgers (up to 1M entries, 260 MB each) go to a
# temporary folder that is removed afterwards.
#   scripts/bench.sh [benchmark options...]     e.g. --benchmark_filter=Load
# KOVARIN_BENCH_BUILD_DIR: build folder (default build-bench). KOVARIN_BENCH_DIR: keep the
# generated files in this folder instead (not removed).
# Debian's libbenchmark prints "Library was built as DEBUG": that is the library's own build,
# not ours, and it does not touch the timed code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVARIN_BUILD_TESTS=OFF \
    -DKOVARIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target kovarin_ledger_bench kovarin_ops_bench \
    kovarin_newentry_bench kovarin_export_bench kovarin_view_bench kovarin_report_bench \
    kovarin_graph_bench
"$build/bench/kovarin_ledger_bench" "$@"
"$build/bench/kovarin_ops_bench" "$@"
"$build/bench/kovarin_newentry_bench" "$@"
"$build/bench/kovarin_export_bench" "$@"
"$build/bench/kovarin_view_bench" "$@"
"$build/bench/kovarin_report_bench" "$@"
"$build/bench/kovarin_graph_bench" "$@"
