#!/bin/sh
# Polyskin run twice under an X server of its own, driven by keys as a user would: the panel's
# windows open, a typed drawer and the Scale window's state are saved at exit and come back
# at the next start, windows left closed stay closed, and Alt+L opens Qt's file dialog, which
# takes a typed path and loads that object.
# Usage: panel_x11_test.sh <polyskin> <directory with data.dat, data2.dat, sample.lwo>
set -eu
[ -n "${PANEL_X11_TRACE:-}" ] && set -x
if [ -z "${PANEL_X11_INNER:-}" ]; then
  # The server must not reset when the first run's program leaves, or the second start
  # finds no display.
  PANEL_X11_INNER=1 exec "$(dirname "$0")/run_x11.sh" "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A directory of its own, so that "PROGDIR:default.cfg" and the windows' layout file are this
# test's alone. The program adds the texts of its status line to status.log.
export XDG_CONFIG_HOME="$work/config"
export POLYSKIN_STATUS_LOG="$work/status.log"
cp "$1" "$work/polyskin"
cp "$2/data.dat" "$2/data2.dat" "$2/sample.lwo" "$work/"
printf '10 10 264 281\n340 440\n0\n0\n%s\n\n' "$work" > "$work/default.cfg"
# An object of its own for "_Load Object": one triangle, unlike the sample cube.
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' > "$work/tri.obj"

fail() {
  echo "FAIL: $*"
  cat "$work/out.txt" 2>/dev/null
  exit 1
}

wait_window() {
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Until no pop-up (a shown window that the window manager may not touch) is left. The file
# requester's name completion shows one while a path is typed; it holds the keyboard grab and
# goes a moment after the requester itself, and keys typed until then reach the pop-up, not
# the window that has the focus.
popup_shown() {
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    case "$info" in *"Map State: IsViewable"*"Override Redirect State: yes"*) return 0 ;; esac
  done
  return 1
}

no_popup() {
  for _ in $(seq 300); do
    popup_shown || return 0
    sleep 0.1
  done
  return 1
}

# Until the status line's last text holds every one of the given pieces.
status_says() {
  for _ in $(seq 300); do
    last=$(tail -n 1 "$work/status.log" 2>/dev/null) || last=""
    says=1
    for piece in "$@"; do
      case "$last" in *"$piece"*) ;; *) says=0 ;; esac
    done
    [ "$says" = 1 ] && return 0
    sleep 0.1
  done
  echo "the status line says: $last"
  return 1
}

# Alt+L: "_Load Object" opens the requester; a typed path and Return load the triangle, which
# the status line then names with its counts.
load_triangle() {
  xdotool windowfocus "$panel"
  sleep 0.2
  xdotool key alt+l
  dialog=$(wait_window '^Load object$') || fail "Alt+L opened no requester"
  xdotool windowfocus "$dialog"
  sleep 0.3
  xdotool type --delay 5 "$work/tri.obj"
  xdotool key Return
  gone '^Load object$' || fail "the requester did not take the typed path"
  no_popup || fail "the requester's pop-up stayed after it closed"
  status_says "$work/tri.obj" "3 points" "1 triangle" || fail "the requester's file was not loaded"
}

start() {
  "$work/polyskin" FILE "$work/sample.lwo" > "$work/out.txt" 2>&1 &
  pid=$!
  panel=$(wait_window '^MaiN PaneL$') || fail "no main panel"
  view=$(wait_window '^Polyskin MOS') || fail "no 3D view"
  status_says "$work/sample.lwo" "8 points" "12 triangles" || fail "the start did not load sample.lwo"
}

quit() {
  kill -0 "$pid" 2>/dev/null || fail "polyskin is gone"
  xdotool windowfocus "$view"
  sleep 0.2
  # The key going down ends the program; sending its release may then find no window.
  xdotool key --window "$view" Escape 2>/dev/null || true
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  # A release that found no window leaves Escape down in the server, and the next run's
  # 3D view would take it for a fresh press.
  xdotool keyup Escape 2>/dev/null || true
  wait "$pid" || fail "polyskin ended with an error"
  pid=""
}

# ---- First run ----
# A window that is to stay closed is looked for at the start and again once a load has run,
# seconds later.
start
xdotool search --onlyvisible --name '^Scale$' >/dev/null 2>&1 && fail "Scale open though the file says closed"
load_triangle
xdotool search --onlyvisible --name '^Scale$' >/dev/null 2>&1 && fail "Scale opened though the file says closed"

# Focus starts on "About/Simple Help"; ten steps on is "Preferences Window", eleven "Scale Window".
xdotool windowfocus "$panel"
sleep 0.2
xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
prefs=$(wait_window '^Preferences$') || fail "Preferences did not open"
xdotool key --delay 20 Tab space
wait_window '^Scale$' >/dev/null || fail "Scale did not open"

# Type a drawer with a blank into the object drawer gadget, never pressing "Save".
xdotool windowfocus "$prefs"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 5 "/tmp/typed dir"
quit

[ "$(sed -n 3p "$work/default.cfg")" = "1" ] || fail "Scale window state not saved: $(cat "$work/default.cfg")"
[ "$(sed -n 4p "$work/default.cfg")" = "0" ] || fail "Camera window state wrong"
[ "$(sed -n 5p "$work/default.cfg")" = "/tmp/typed dir" ] || fail "typed drawer not saved: $(cat "$work/default.cfg")"
[ "$(sed -n 6p "$work/default.cfg")" = "" ] || fail "empty texture drawer not kept"

# ---- Second run: the same windows and drawers come back ----
start
wait_window '^Scale$' >/dev/null || fail "Scale did not reopen"
xdotool search --onlyvisible --name '^Camera$' >/dev/null 2>&1 && fail "Camera opened"
load_triangle
xdotool search --onlyvisible --name '^Camera$' >/dev/null 2>&1 && fail "Camera opened after the start"
quit
[ "$(sed -n 5p "$work/default.cfg")" = "/tmp/typed dir" ] || fail "drawer lost on the second run"
echo "panel x11 test passed"
