#!/bin/bash
# kovarin --help and --version (and kovarin-cli --version) answer on standard output with
# status 0 and nothing on standard error, at once: no window, and with no display no VNC
# server either (the program would otherwise wait there until killed).
# usage: options-test.sh KOVARIN KOVARIN_CLI VERSION
set -u
KOV=${1:?kovarin} CLI=${2:?kovarin-cli} VERSION=${3:?version}
W=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-options.XXXXXX")
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/run"; chmod 700 "$W/run"
PROBLEMS=()
# program, argument, a line the output must hold (grep -x)
while IFS='|' read -r program argument expected; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$W" XDG_RUNTIME_DIR="$W/run" \
    XDG_CONFIG_HOME="$W/config" XDG_DATA_HOME="$W/data" \
    timeout 10 "$program" "$argument" >"$W/out" 2>"$W/err"
  status=$?
  name="$(basename "$program") $argument"
  [ "$status" = 0 ] || PROBLEMS+=("$name: status $status")
  [ -s "$W/err" ] && PROBLEMS+=("$name wrote on stderr: $(head -2 "$W/err")")
  grep -qxF -- "$expected" "$W/out" || PROBLEMS+=("$name: no line '$expected' in: $(head -3 "$W/out")")
done <<LIST
$KOV|--version|kovarin $VERSION
$KOV|--help|  --version   판 번호를 보이고 끝냅니다
$KOV|-h|사용법: kovarin [--help] [--version] [Qt 옵션...]
$CLI|--version|kovarin-cli $VERSION
LIST
# Nothing was made: no settings, no ledger.
[ -e "$W/config" ] || [ -e "$W/data" ] && PROBLEMS+=("a settings or data folder was made")
for p in "${PROBLEMS[@]}"; do echo "FAIL: $p"; done
[ ${#PROBLEMS[@]} -eq 0 ]
