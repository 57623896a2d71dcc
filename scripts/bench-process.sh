#!/usr/bin/env bash
# Whole-process benchmark: kovarin-cli commands, each set beside one plain fread of the same
# Money.Dat (a program of its own), and the window's start to its first paint, each set beside
# the same on an empty ledger; warm cache, the median of several runs. Prints a table: seconds,
# peak resident memory and the ratio to the fread, or what the ledger adds to the window.
#   scripts/bench-process.sh [--sizes "10000 100000 1000000"] [--repeats 5] [--timeout 60]
#                            [--memos distinct|ten] [--bin-dir DIR] [--skip-window]
# --memos picks the ledger the reports run on (distinct memos by default; the start-up rows
# always show both). --bin-dir uses the programs of an existing build instead of building the
# Release build (KOVARIN_BENCH_BUILD_DIR, default build-bench-process). The generated ledgers
# are kept in that build folder's bench-ledgers/ and made again only when the generator changed.
# A run that passes --timeout seconds is killed and shown as ">T"; a ledger whose start-up
# times out skips its other rows. Ends with status 1 when any run failed or timed out. Not run
# by ctest (minutes at 1M).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KOVARIN_BENCH_BUILD_DIR:-$root/build-bench-process}"
sizes="10000 100000 1000000"
repeats=5
timeout=60
memos=distinct
bin=""
window=1
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --repeats) repeats="$2"; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    --memos) memos="$2"; shift 2 ;;
    --bin-dir) bin="$2"; shift 2 ;;
    --skip-window) window=0; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

if [ -z "$bin" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOVARIN_BUILD_TESTS=OFF \
      -DKOVARIN_BUILD_BENCH=ON >/dev/null
  targets="kovarin-cli kovarin_make_ledger kovarin_fread_file kovarin_timed_run"
  [ "$window" = 1 ] && targets="$targets kovarin"
  # shellcheck disable=SC2086
  cmake --build "$build" -j6 --target $targets >/dev/null
  bin="$build"
fi
# The folders below reach the programs as settings: a relative one would be taken as another.
bin=$(cd "$bin" && pwd)
cli="$bin/cli/kovarin-cli"
window_program="$bin/shell/kovarin"
make_ledger="$bin/bench/kovarin_make_ledger"
fread_file="$bin/bench/kovarin_fread_file"
timed="$bin/bench/kovarin_timed_run"
store="$bin/bench-ledgers"
work=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-bench-process-XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkdir -p "$store"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

# The ledger of n entries (distinct or ten memos) as $store/<n>-<memos>/Kovarin/Money.Dat, and
# its copy Money.Bak.
ledger() {
  local folder="$store/$1-$2/Kovarin"
  if [ ! -f "$folder/Money.Dat" ] || [ "$make_ledger" -nt "$folder/Money.Dat" ]; then
    "$make_ledger" ledger "$1" "$folder" $([ "$2" = ten ] && echo ten)
  fi
  echo "$folder"
}

# Settings with the data folder and the mirror as given, in a config folder of their own;
# prints the folder for XDG_CONFIG_HOME.
config() {
  local home="$work/config-$(basename "$(dirname "$1")")-$2"
  "$make_ledger" settings "$home/Kovarin/registry.reg" "$1" "$2"
  echo "$home"
}

# The status field of a measurement.
status_of() { echo "$1" | awk '{ print $3 }'; }

# Lines of "seconds peak-KiB status x" as "median-seconds largest-peak-KiB last-status
# median-x".
summarise() {
  awk '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
      }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { t[NR] = $1; x[NR] = $4; if ($2 > peak) peak = $2; status = $3 }
    END { printf "%.4f %d %s %.4f\n", median(t, NR), peak, status, median(x, NR) }'
}

# One timed run: "seconds peak-KiB status".
run_once() { "$timed" --timeout "$timeout" -- "$@"; }

# Runs the command, each run paired with one fread of $file just before it (the same memory
# and load for both), after one warm-up pair; "$setup" (a command, or empty) runs before every
# run, untimed. Prints "median-seconds largest-peak-KiB last-status fread-median-seconds".
setup=""
file=""
measure() {
  local results="" line fread
  [ -n "$setup" ] && eval "$setup"
  line=$(run_once "$@")
  if [ "${line##* }" = timeout ]; then
    echo ">$timeout 0 timeout 0"
    return
  fi
  for _ in $(seq "$repeats"); do
    fread=0
    if [ -n "$file" ]; then
      fread=$(run_once "$fread_file" "$file")
      fread=${fread%% *}
    fi
    [ -n "$setup" ] && eval "$setup"
    line=$(run_once "$@")
    results+="$line $fread"$'\n'
  done
  printf '%s' "$results" | summarise
}

# The window's start to the first paint of screen (menu or newentry) on the ledger of the given
# config and data homes, each run paired with one on the empty ledger just before it (after one
# warm-up pair). Prints "median-seconds largest-peak-KiB last-status median-difference": the
# difference of each pair, so that a change of the machine's load between rows does not count.
window_run() {  # screen config-home data-home
  XDG_CONFIG_HOME="$2" XDG_DATA_HOME="$3" QT_QPA_PLATFORM=offscreen \
    KOVARIN_EXIT_AT_FIRST_PAINT="$1" run_once "$window_program"
}
measure_window() {  # screen config-home data-home
  local results="" line empty_line
  window_run "$1" "$empty_home" "$empty_data" >/dev/null
  line=$(window_run "$@")
  if [ "${line##* }" = timeout ]; then
    echo ">$timeout 0 timeout 0"
    return
  fi
  for _ in $(seq "$repeats"); do
    empty_line=$(window_run "$1" "$empty_home" "$empty_data")
    line=$(window_run "$@")
    results+="$line $(awk -v a="${line%% *}" -v b="${empty_line%% *}" 'BEGIN { print a - b }')"$'\n'
  done
  printf '%s' "$results" | summarise
}

printf '%-34s %9s %10s %10s %9s %9s %s\n' what entries seconds "peak MiB" "fread s" "x fread" status
row() {  # what entries "seconds peak status fread-seconds" [divisor]
  local what="$1" n="$2" per="${4:-1}" secs peak status fread
  read -r secs peak status fread <<<"$3"
  if [ "$status" = timeout ]; then
    printf '%-34s %9s %10s %10s %9s %9s %s\n' "$what" "$n" "$secs" - - - "did not end"
    echo x >>"$work/failures"
    return
  fi
  [ "$status" = 0 ] || echo x >>"$work/failures"
  awk -v w="$what" -v n="$n" -v s="$secs" -v p="$peak" -v f="$fread" -v d="$per" -v st="$status" \
    'BEGIN { printf (d > 1 ? "%-34s %9s %10.6f %10.1f %9s %9s %s\n" : "%-34s %9s %10.4f %10.1f %9s %9s %s\n"), w, n, s / d, p / 1024,
             (f == 0 ? "-" : sprintf("%.4f", f)), (f == 0 ? "-" : sprintf("%.2f", s / d / f)),
             (st == 0 ? "" : "status " st) }'
}

add_lines="$work/add.jsonl"
"$make_ledger" add 1000 "$add_lines"
if [ "$window" = 1 ]; then
  empty=$(ledger 0 distinct)
  empty_home=$(config "$empty" off)
  empty_data=$(dirname "$empty")
  for screen in menu newentry; do
    result=$(XDG_CONFIG_HOME="$empty_home" XDG_DATA_HOME="$empty_data" \
      QT_QPA_PLATFORM=offscreen KOVARIN_EXIT_AT_FIRST_PAINT=$screen measure "$window_program")
    row "window: $([ $screen = menu ] && echo main menu || echo new entry), empty ledger" 0 \
      "$result"
  done
fi

for n in $sizes; do
  folder=$(ledger "$n" "$memos")
  other=$(ledger "$n" "$([ "$memos" = ten ] && echo distinct || echo ten)")
  home=$(config "$folder" off)
  file="$folder/Money.Dat"

  info=$(XDG_CONFIG_HOME="$home" measure "$cli" --data "$folder" info)
  row "start-up (info), $memos memos" "$n" "$info"
  other_home=$(config "$other" off)
  other_info=$(file="$other/Money.Dat" XDG_CONFIG_HOME="$other_home" \
    measure "$cli" --data "$other" info)
  row "start-up (info), $([ "$memos" = ten ] && echo distinct || echo ten) memos" "$n" \
    "$other_info"
  if [ "$(status_of "$info")" = timeout ]; then
    continue
  fi
  # The table views over the last year of the generated ledgers (2005 to 2024).
  year="--from 2024-01 --to 2024-12"
  for command in "balances" "categories --from 1970-01-01" "list --json" "list" \
      "view $year" "view --by-category $year" "cards $year" "cards --by-payment $year" \
      "passbook 급여통장 $year" "assets|assets --at 2024-12-15" \
      "settlement|settlement --month 2024-12" \
      "export, a year|export --from 2024-01-01 --to 2024-12-31 --force -o $work/year.html" \
      "graph monthly|graph monthly --month 2024-12" \
      "graph category, a year|graph category --from 2024-01 --to 2024-12" \
      "graph assets, 191 days|graph assets --from 2024-06-23 --to 2024-12-31"; do
    # A "label|command" pair, or the command standing for itself without the period.
    label=${command%%|*}
    [ "$label" = "$command" ] && label=${command% $year}
    command=${command#*|}
    # shellcheck disable=SC2086
    row "$label" "$n" "$(XDG_CONFIG_HOME="$home" measure "$cli" --data "$folder" $command)"
  done

  # add: each run on a fresh copy of the ledger and its backup; the time is per entry.
  scratch="$work/scratch/Kovarin"
  for mirror in off on; do
    mirror_home=$(config "$scratch" "$mirror")
    setup="rm -rf '$scratch' && mkdir -p '$scratch' && cp '$folder/Money.Dat' '$folder/Money.Bak' '$scratch/'"
    result=$(XDG_CONFIG_HOME="$mirror_home" measure "$cli" --data "$scratch" add "$add_lines")
    setup=""
    row "add, per entry, mirror $mirror" "$n" "$result" 1000
  done

  if [ "$n" -gt 0 ]; then
    # repair: each run on a fresh copy whose middle entry lost its start tag, beside the copy of
    # the file with a flush to disk that it is held to.
    setup="rm -rf '$scratch' && mkdir -p '$scratch' && cp '$folder/Money.Dat' '$scratch/' && printf XXXX | dd of='$scratch/Money.Dat' bs=1 seek=\$(( \$(stat -c %s '$folder/Money.Dat') - 260 * ($n / 2 + 1) )) conv=notrunc status=none"
    result=$(XDG_CONFIG_HOME="$(config "$scratch" off)" measure "$cli" --data "$scratch" repair)
    setup="rm -f '$work/copy'"
    copy=$(measure dd if="$file" of="$work/copy" bs=1M conv=fsync status=none)
    setup=""
    row "repair, one entry's tag lost" "$n" "$result"
    row "  copy with a flush (dd)" "$n" "$copy"
    rm -f "$work/copy"
  fi

  if [ "$window" = 1 ]; then
    for screen in menu newentry; do
      result=$(measure_window "$screen" "$home" "$(dirname "$folder")")
      read -r secs peak status difference <<<"$result"
      row "window: $([ $screen = menu ] && echo main menu || echo new entry)" "$n" \
        "$secs $peak $status 0"
      # What the ledger's size adds to the start, beside what kovarin-cli info takes on it.
      if [ "$status" = 0 ]; then
        awk -v d="$difference" -v i="${info%% *}" -v n="$n" \
          'BEGIN { printf "%-34s %9s %10.4f %10s %9s %9s (info: %.4f s)\n", "  minus the empty ledger", n, d, "", "", "", i }'
      fi
    done
  fi
done
# Billing over many cards, as a crafted file may hold them: near linear in the cards.
cards="$store/cards-50000/Kovarin"
if [ ! -f "$cards/Money.Dat" ] || [ "$make_ledger" -nt "$cards/Money.Dat" ]; then
  "$make_ledger" cards 50000 "$cards"
fi
cards_home=$(config "$cards" off)
row "billing, 50,000 cards" 50000 "$(file="$cards/Money.Dat" XDG_CONFIG_HOME="$cards_home" \
  measure "$cli" --data "$cards" billing --from 2006-05 --to 2006-08)"

if [ -s "$work/failures" ]; then
  echo "$(wc -l <"$work/failures") runs failed or did not end in ${timeout} s" >&2
  exit 1
fi
