#!/usr/bin/env bash
# Builds the fuzzers of the parsers of outside input with clang and runs each in turn, the time
# budget split between them.
#   tests/fuzz/run-fuzz.sh [seconds] [builddir]
# seconds: the whole budget, default 60. builddir: default <repo>/build; the fuzzers live in
# <builddir>/fuzz. The fuzzers are those CMakeLists.txt declares (kovarin_fuzzer, one line
# each); each runs over a scratch corpus of its seeds under the build folder, never committed.
# Exits non-zero when the build fails or any fuzzer reports anything (crash, leak, timeout,
# out of memory, a failed check); the others still run.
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
cmake --build "$fuzzdir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# name dictionary seeds, one line per fuzzer, written by the configure step.
mapfile -t fuzzers < "$fuzzdir/fuzzers.txt"
share=$(( seconds / ${#fuzzers[@]} ))
[ "$share" -ge 1 ] || share=1

failed=0
for line in "${fuzzers[@]}"; do
    read -r name dict seeds <<<"$line"
    corpus="$fuzzdir/corpus-$name"
    artifacts="$fuzzdir/artifacts-$name"
    log="$fuzzdir/$name.log"
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    if [ -d "$here/$seeds" ]; then
        cp "$here/$seeds"/* "$corpus"/
    else
        "$fuzzdir/$seeds" "$corpus"
    fi
    dictarg=()
    [ "$dict" = "-" ] || dictarg=(-dict="$here/$dict")

    echo "run-fuzz: $name for $share s over $(ls "$corpus" | wc -l) seeds, log in $log"
    set +e
    "$fuzzdir/$name" \
        -max_total_time="$share" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        "${dictarg[@]}" -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus" >"$log" 2>&1
    rc=$?
    set -e

    # The last status line (execs, coverage, corpus) and the final stats.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E '^stat::' "$log" || true

    findings="$(find "$artifacts" -type f | wc -l)"
    if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
        echo "run-fuzz: $name FAILED (exit $rc, $findings finding(s) in $artifacts)" >&2
        grep -E 'ERROR|check failed|SUMMARY|Test unit written' "$log" >&2 || tail -n 40 "$log" >&2
        failed=1
    fi
done

if [ "$failed" -ne 0 ]; then
    echo "run-fuzz: FAILED" >&2
    exit 1
fi
echo "run-fuzz: no findings"
