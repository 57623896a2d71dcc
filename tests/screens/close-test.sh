#!/bin/bash
# The program's end from outside, under Xvfb and openbox: with an entry deleted on the new-entry
# screen (a change that screen writes when it closes) and the screen still open, each of the
# window manager's close (wmctrl -c), Alt+F4, SIGTERM and SIGHUP ends the process
# within 2 s with status 0, Money.Dat no longer holds the entry, and the next start opens the
# main menu normally (the folder's lock was let go). Exit 77 (skipped) when Xvfb, openbox,
# xdotool or wmctrl is missing or cannot start.
# usage: close-test.sh KOVARIN KOVARIN_CLI
set -u
KOV=${1:?kovarin} CLI=${2:?kovarin-cli}

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb openbox xdotool xwininfo xprop wmctrl; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --test installs it)"
done

W=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-close.XXXXXX")
mkdir -p "$W/run"; chmod 700 "$W/run"
export XDG_RUNTIME_DIR=$W/run HOME=$W
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_IM_MODULE
KEEP_DIR=${KOVARIN_KEEP_CLOSE_DIR:-}
. "$(dirname "$0")/xsession.sh"
start_xvfb
start_openbox

APP=0 WIN=0 WX=0 WY=0
# Starts the program on the case's folders and waits for its window; fails the case on none.
start() {
  # Under the sanitizers an error still ends it with 86; as in the other real-window tests,
  # its exit is not checked for leaks.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$KOV" >>"$W/$CASE/app.log" 2>&1 &
  APP=$!; PIDS+=($APP)
  until_ok 100 find_window || return 1
  WIN=$(find_window)
  WX=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{print $4}')
  WY=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y/{print $4}')
  xdotool windowactivate --sync "$WIN" 2>/dev/null; sleep 0.5
}
# The screen at scale 2: points are in the device's pixels (title bar included).
tap() { xdotool mousemove $((WX + $1 * 2)) $((WY + $2 * 2)) click 1; sleep "${3:-0.6}"; }
key() { xdotool key --delay 100 "$@"; sleep 0.5; }
cli() { "$CLI" --data "$XDG_DATA_HOME/Kovarin" "$@"; }
# Tenths of a second until $APP is gone (at most 50); its exit status in STATUS.
wait_end() {
  local n
  for ((n = 0; n < 50; n++)); do
    kill -0 "$APP" 2>/dev/null || break
    sleep 0.1
  done
  ENDED_IN=$n
  if kill -0 "$APP" 2>/dev/null; then STATUS=running; return; fi
  wait "$APP"; STATUS=$?
}

DAY="\"year\":$(date +%Y),\"month\":$(date +%-m),\"day\":$(date +%-d)"
PROBLEMS=()
for CASE in wmctrl alt-f4 TERM HUP; do
  mkdir -p "$W/$CASE"/{config,data}
  export XDG_CONFIG_HOME=$W/$CASE/config XDG_DATA_HOME=$W/$CASE/data
  printf '%s\n' "{$DAY,\"kind\":0,\"subKind\":1,\"category\":\"교통비\",\"memo\":\"버스\",\"amount\":1500}" \
    "{$DAY,\"kind\":0,\"subKind\":1,\"category\":\"식비\",\"memo\":\"점심\",\"amount\":6000}" |
    "$CLI" --data "$XDG_DATA_HOME/Kovarin" --create add >/dev/null ||
      { PROBLEMS+=("$CASE: kovarin-cli add failed"); continue; }
  start || { PROBLEMS+=("$CASE: no window: $(tail -3 "$W/$CASE/app.log")"); continue; }
  tap 196 51 1.2                 # 새로 기입
  tap 219 38                     # LIST: the recent entries, the newest (점심) selected
  tap 100 119 0.8                # its row: the row menu
  key Down Return                # 삭제
  key Left Return                # 삭제하시겠습니까? 예
  [ "${KOVARIN_CLOSE_SHOTS:-}" ] && xwd -id "$WIN" -out "$W/$CASE/before.xwd" 2>/dev/null
  case $CASE in
    wmctrl) wmctrl -i -c "$WIN" ;;
    alt-f4) xdotool key alt+F4 ;;
    *) kill -"$CASE" "$APP" ;;
  esac
  wait_end
  if [ "$STATUS" = running ]; then
    PROBLEMS+=("$CASE: still running 5 s after the close")
    kill -KILL "$APP"; wait "$APP" 2>/dev/null
  else
    [ "$ENDED_IN" -le 20 ] || PROBLEMS+=("$CASE: ended after $ENDED_IN tenths of a second, not within 2 s")
    [ "$STATUS" = 0 ] || PROBLEMS+=("$CASE: ended with status $STATUS")
  fi
  LIST=$(cli list 2>&1)
  case $LIST in
    *점심*) PROBLEMS+=("$CASE: the deleted entry is still in Money.Dat: $LIST") ;;
    *버스*) ;;
    *) PROBLEMS+=("$CASE: kovarin-cli list did not show the entry that was kept: $LIST") ;;
  esac
  # The next start: the main menu, not the message that another Kovarin holds the folder.
  : >"$W/$CASE/app.log"
  if start; then
    grep -q '다른 Kovarin' "$W/$CASE/app.log" && PROBLEMS+=("$CASE: the next start found the folder taken")
    kill -TERM "$APP"; wait_end
    [ "$STATUS" = 0 ] || PROBLEMS+=("$CASE: the next start did not end on SIGTERM ($STATUS)")
  else
    PROBLEMS+=("$CASE: the next start showed no window: $(tail -3 "$W/$CASE/app.log")")
  fi
  echo "$CASE: ended in $ENDED_IN tenths of a second; left: $(echo "$LIST" | cut -f4 | tr '\n' ' ')"
done

for p in "${PROBLEMS[@]}"; do echo "FAIL: $p"; done
[ ${#PROBLEMS[@]} -eq 0 ]
