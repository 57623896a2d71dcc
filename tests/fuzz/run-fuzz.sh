#!/usr/bin/env bash
# Builds the data file reader's and the registry parser's fuzzers with clang and runs each for
# a time budget.
#   tests/fuzz/run-fuzz.sh [seconds] [builddir]
# seconds: default 60. builddir: default <repo>/build; the fuzzer lives in <builddir>/fuzz.
# The corpus is a scratch copy of the generated seeds under the build folder, never committed.
# Exits non-zero when the build fails or the fuzzer reports anything (crash, leak, timeout,
# out of memory, a failed check).
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
builddir="${2:-$repo/build}"
fuzzdir="$builddir/fuzz"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [seconds] [builddir]" >&2
    exit 2
fi

cxx="${CXX_FUZZ:-}"
if [ -z "$cxx" ]; then
    for c in clang++ clang++-14; do
        if command -v "$c" >/dev/null; then cxx="$c"; break; fi
    done
fi
if [ -z "$cxx" ]; then
    echo "run-fuzz: clang++ not found (Debian: apt-get install clang)" >&2
    exit 2
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$here" -B "$fuzzdir" "${generator[@]}" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$fuzzdir" -j"$(nproc)"

corpus="$fuzzdir/corpus-run"
artifacts="$fuzzdir/artifacts"
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
"$fuzzdir/make_seeds" "$corpus"

# The rewrites go to tmpfs when there is one: the writer fsyncs every file.
tmpbase=/dev/shm
[ -d "$tmpbase" ] && [ -w "$tmpbase" ] || tmpbase="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$tmpbase/kovarin-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

log="$fuzzdir/fuzz.log"
echo "run-fuzz: $seconds s over $(ls "$corpus" | wc -l) seeds, log in $log"
set +e
KOVARIN_FUZZ_TMPDIR="$scratch" "$fuzzdir/read_ledger_fuzz" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/ledger.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" >"$log" 2>&1
rc=$?
# The registry parser over its committed seeds, for the same time.
rm -rf "$fuzzdir/registry-corpus-run" && cp -r "$here/registry-seeds" "$fuzzdir/registry-corpus-run"
"$fuzzdir/registry_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -dict="$here/registry.dict" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$fuzzdir/registry-corpus-run" >>"$log" 2>&1 || rc=$?
set -e

# The last status line (execs, coverage, corpus) and the final stats.
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep -E '^stat::' "$log" || true

findings="$(find "$artifacts" -type f | wc -l)"
if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "run-fuzz: FAILED (exit $rc, $findings finding(s) in $artifacts)" >&2
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$log" >&2 || tail -n 40 "$log" >&2
    exit 1
fi
echo "run-fuzz: no findings"
