#!/bin/bash
# The .deb of `cpack -G DEB`: lintian finds no error and no warning; its control data has the
# shared-library dependencies and its binaries are stripped; unpacked (dpkg-deb -x), its
# kovarin-cli runs and its window program starts under Xvfb and shows the main menu (matched
# against its screenshot in docs/screens). Set
# KOVARIN_DEB_SHOT=FILE.png to keep a screenshot of that window.
# usage: deb-test.sh BUILD_DIR SOURCE_DIR GRAB_SCREEN
set -u
BUILD=${1:?build folder} SRC=${2:?source folder} GRAB=${3:?kovarin_grab_screen}
skip() { echo "SKIP: $*"; exit 77; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --test installs it)"
done
W=$(mktemp -d "${TMPDIR:-/tmp}/kovarin-deb.XXXXXX")
mkdir -p "$W/run" "$W/home"; chmod 700 "$W/run"
export HOME=$W/home XDG_RUNTIME_DIR=$W/run XDG_CONFIG_HOME=$W/home/config XDG_DATA_HOME=$W/home/data
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_IM_MODULE
PROBLEMS=()
fail() { PROBLEMS+=("$*"); }

(cd "$BUILD" && cpack -G DEB -B "$W/pack") >"$W/cpack.log" 2>&1 || { cat "$W/cpack.log"; rm -rf "$W"; exit 1; }
DEB=$(ls "$W"/pack/kovarin_*.deb 2>/dev/null | head -1)
[ -f "$DEB" ] || { echo "FAIL: cpack made no kovarin_*.deb"; cat "$W/cpack.log"; rm -rf "$W"; exit 1; }

lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$DEB" >"$W/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$W/lintian.log")"
grep -E '^(E|W):' "$W/lintian.log" && fail "lintian reports errors or warnings"
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libqt6svg6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

ROOT=$W/root
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb -x failed"
for bin in usr/bin/kovarin usr/bin/kovarin-cli; do
  file -b "$ROOT/$bin" | grep -q ', stripped' || fail "$bin is not stripped: $(file -b "$ROOT/$bin")"
done
[ -f "$ROOT/usr/share/doc/kovarin/copyright" ] || fail "no /usr/share/doc/kovarin/copyright"
[ -f "$ROOT/usr/share/doc/kovarin/changelog.gz" ] || fail "no /usr/share/doc/kovarin/changelog.gz"

CLI=$ROOT/usr/bin/kovarin-cli
printf '%s\n' '{"year":2026,"month":3,"day":14,"kind":0,"subKind":1,"category":"식비","memo":"점심","amount":6000}' |
  "$CLI" --data "$XDG_DATA_HOME/Kovarin" --create add >/dev/null || fail "unpacked kovarin-cli add failed"
"$CLI" info 2>&1 | grep -q "자료 1" || fail "unpacked kovarin-cli info: $("$CLI" info 2>&1)"
"$CLI" graph monthly --month 2026-03 --png "$W/graph.png" >"$W/graph.log" 2>&1 ||
  fail "unpacked graph monthly --png: $(cat "$W/graph.log")"
[ -s "$W/graph.png" ] || fail "unpacked graph monthly --png wrote nothing"

# The window from the unpacked files.
KEEP_DIR=
. "$SRC/tests/screens/xsession.sh"
start_xvfb
start_openbox
"$ROOT/usr/bin/kovarin" >"$W/app.log" 2>&1 &
APP=$!; PIDS+=($APP)
if until_ok 150 find_window; then
  WIN=$(find_window)
  sleep 1
  geometry=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  # shellcheck disable=SC2086
  # The main menu, as its screenshot in the docs shows it.
  "$GRAB" $geometry "$W/window.png" "$SRC/docs/screens/mainmenu.png" >"$W/grab.log" 2>&1 ||
    fail "the window is not the main menu: $(cat "$W/grab.log")"
  [ -n "${KOVARIN_DEB_SHOT:-}" ] && cp "$W/window.png" "$KOVARIN_DEB_SHOT"
  kill -0 "$APP" 2>/dev/null || fail "kovarin ended: $(tail -3 "$W/app.log")"
else
  fail "the unpacked kovarin showed no window: $(tail -3 "$W/app.log")"
fi

if [ ${#PROBLEMS[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${PROBLEMS[@]}"
  exit 1
fi
echo "the .deb: all checks passed"
