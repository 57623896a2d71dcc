# Sourced by the real-window scripts: an X server of their own with openbox, the processes they
# start (PIDS, ended in reverse order at exit) and their folder $W (kept when $KEEP_DIR is set).
# Needs W and a skip function.
PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
  wait 2>/dev/null
  [ "${KEEP_DIR:-}" ] || rm -rf "$W"
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command after it to succeed.
until_ok() {
  local tries=$1; shift
  for ((n = 0; n < tries; n++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# A free display: Xvfb picks it and writes its number; DISPLAY names it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$W/display" >"$W/xvfb.log" 2>&1 &
  PIDS+=($!)
  until_ok 50 test -s "$W/display" || skip "Xvfb did not start: $(tail -1 "$W/xvfb.log")"
  export DISPLAY=:$(head -1 "$W/display")
}

# The window manager without XIM: openbox hangs in XDestroyIC when an XIM server goes away.
start_openbox() {
  XMODIFIERS= GTK_IM_MODULE= QT_IM_MODULE= openbox >"$W/wm.log" 2>&1 &
  PIDS+=($!)
  until_ok 50 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    skip "openbox did not start"
}

# The device window (480 points wide at scale 2) of the program whose pid is $APP: its id.
find_window() {
  for w in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Width: 480' && echo "$w" && return 0
  done
  return 1
}
