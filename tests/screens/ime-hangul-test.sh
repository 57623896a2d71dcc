#!/bin/bash
# Korean typed through a real input method (IBus + ibus-hangul, or fcitx5 + fcitx5-hangul) into
# the real window under Xvfb and openbox, the pen tapping away while a syllable is composing:
# to another field, on 등록, on another tab, and Hangul typed into a date field. The entries are
# read back with kovarin-cli. Exit 77 (skipped) when Xvfb, the window manager or the input
# method cannot start.
# usage: ime-hangul-test.sh KOVARIN KOVARIN_CLI ibus|fcitx
set -u
KOV=${1:?kovarin} CLI=${2:?kovarin-cli} IM=${3:?ibus or fcitx}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb dbus-launch openbox xdotool xwininfo xclip python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
case "$IM" in
  ibus) command -v ibus-daemon >/dev/null && [ -e /usr/share/ibus/component/hangul.xml ] ||
          skip "IBus with ibus-hangul is not installed" ;;
  fcitx) command -v fcitx5 >/dev/null && [ -e /usr/share/fcitx5/addon/hangul.conf ] ||
           skip "fcitx5 with fcitx5-hangul is not installed" ;;
  *) echo "unknown input method $IM"; exit 2 ;;
esac

W=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-ime-$IM.XXXXXX")
mkdir -p "$W"/{cfg,data,cache,run,home}; chmod 700 "$W/run"
export XDG_CONFIG_HOME=$W/cfg XDG_DATA_HOME=$W/data XDG_CACHE_HOME=$W/cache \
       XDG_RUNTIME_DIR=$W/run HOME=$W/home
KEEP_DIR=${KOVARIN_KEEP_IME_DIR:-}
. "$(dirname "$0")/xsession.sh"
start_xvfb
eval "$(dbus-launch --sh-syntax)" || skip "no session bus"
PIDS+=("$DBUS_SESSION_BUS_PID")

# The input method daemon of this session bus (another test may run one of its own).
ours() {
  for p in $(pgrep -x "$1"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null |
      grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" && echo "$p"
  done
}

if [ "$IM" = ibus ]; then
  gsettings set org.freedesktop.ibus.general preload-engines "['hangul']" 2>/dev/null
  gsettings set org.freedesktop.ibus.engine.hangul initial-input-mode 'hangul' 2>/dev/null
  # -d: a daemon of its own, else it ends with the shell that started it.
  ibus-daemon -d -r -x >"$W/im.log" 2>&1
  until_ok 100 ibus engine hangul || skip "IBus did not start: $(tail -1 "$W/im.log")"
  PIDS+=($(ours ibus-daemon))
  export QT_IM_MODULE=ibus
else
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=hangul' '' \
    '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=hangul' \
    'Layout=' '' '[GroupOrder]' '0=Default' >"$XDG_CONFIG_HOME/fcitx5/profile"
  fcitx5 -d >"$W/im.log" 2>&1
  until_ok 100 fcitx5-remote || skip "fcitx5 did not start: $(tail -1 "$W/im.log")"
  PIDS+=($(ours fcitx5))
  export QT_IM_MODULE=fcitx
fi
start_openbox

"$KOV" >"$W/app.log" 2>&1 &
APP=$!; PIDS+=($APP)
until_ok 100 find_window || fail "no window: $(tail -3 "$W/app.log")"
WIN=$(find_window)
WX=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{print $4}')
WY=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y/{print $4}')

# The screen at scale 2: points are in the device's pixels.
tap() { xdotool mousemove $((WX + $1 * 2)) $((WY + $2 * 2)) click 1; sleep "${3:-0.4}"; }
key() { xdotool key --delay 100 "$@"; sleep 0.3; }
# The text of the focused field, selected whole and copied.
field_text() {
  printf '' | xclip -selection clipboard
  key ctrl+a ctrl+c
  xclip -o -selection clipboard 2>/dev/null
}
has_hangul() { python3 -c 'import sys; sys.exit(0 if any("\uac00" <= c <= "\ud7a3" or "\u3131" <= c <= "\u318e" for c in sys.argv[1]) else 1)' "$1"; }

TODAY=$(date +%Y/%m/%d)
YESTERDAY=$(date -d yesterday +%Y/%m/%d)
PROBLEMS=()

tap 196 51 1.2                       # 새로 기입
# fcitx5 keeps the mode per window: Hangul once the window has its input context.
hangul_mode() { fcitx5-remote -s hangul; [ "$(fcitx5-remote -n)" = hangul ]; }
[ "$IM" = fcitx ] && { until_ok 50 hangul_mode || fail "fcitx5 would not switch to Hangul"; }
# A tap on another field, then on 등록, while a syllable composes.
tap 83 261 0.8; key 5 0 0 0 Return   # 금액 on the keypad: 5,000
tap 133 238; key g k s r m f         # 내역: 한, 글 composing
tap 190 215                          # 장소
key t l r e k d                      # 식, 당 composing
tap 212 262 1                        # 등록: the date field has the focus again
RESET_TEXT=$(field_text)
[ "$RESET_TEXT" = "$TODAY" ] || PROBLEMS+=("the date field reads '$RESET_TEXT' after 등록, not $TODAY")
# Hangul into the date field, then a tap on 내역.
key ctrl+a; xdotool type --delay 100 "$YESTERDAY"; key d k
DATE_TEXT=$(field_text)
has_hangul "$DATE_TEXT" && PROBLEMS+=("the date field took Hangul: $DATE_TEXT")
tap 133 238; key z j v l             # 내역: 커, 피 composing
tap 83 261 0.8; key 3 0 0 0 Return   # 금액 (a tap on it): 3,000
tap 212 262 1                        # 등록
# A tap on the card tab while a syllable composes, then back.
tap 133 238; key c k                 # 내역: 차 composing
tap 80 165 0.8                       # 카드
CARD_TEXT=$(field_text)
[ "$CARD_TEXT" = "$TODAY" ] || PROBLEMS+=("the card page's field reads '$CARD_TEXT', not $TODAY")
tap 25 165 0.8                       # 현금
tap 83 261 0.8; key 7 0 0 0 Return   # 금액: 7,000
tap 212 262 1                        # 등록

kill "$APP"; wait "$APP" 2>/dev/null
echo "date field after 등록: '$RESET_TEXT'; after Hangul: '$DATE_TEXT'; card page's field: '$CARD_TEXT'"
"$CLI" --data "$XDG_DATA_HOME/Kovarin" list --json >"$W/list.json" || fail "kovarin-cli list failed"
python3 - "$W/list.json" "$TODAY" "$YESTERDAY" "${PROBLEMS[@]}" <<'PY'
import json, sys
path, today, yesterday, *problems = sys.argv[1:]
got = sorted((f'{e["year"]}/{e["month"]:02}/{e["day"]:02}', e["place"], e["memo"], e["amount"])
             for e in (json.loads(l) for l in open(path) if l.strip()))
want = sorted([(today, "식당", "한글", 5000), (yesterday, "", "커피", 3000), (today, "", "차", 7000)])
if got != want:
    problems.append(f"stored {got}, expected {want}")
for p in problems:
    print("FAIL:", p)
if not problems:
    print("PASS", got)
sys.exit(1 if problems else 0)
PY
