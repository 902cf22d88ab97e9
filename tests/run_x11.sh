#!/bin/sh
# Runs a test program under an X server of its own; listing its tests needs none.
#   POLYSKIN_X11_SCREEN  the screen's size (1280x1024 when unset)
#   POLYSKIN_X11_WM      "openbox" runs the program under that window manager
for arg in "$@"; do
  case "$arg" in --gtest_list_tests) exec "$@" ;; esac
done

if [ -n "${RUN_X11_INNER:-}" ]; then
  unset RUN_X11_INNER
  case "${POLYSKIN_X11_WM:-}" in
    "") exec "$@" ;;
    openbox) ;;
    *) echo "run_x11.sh: unknown window manager $POLYSKIN_X11_WM" >&2; exit 2 ;;
  esac
  # The package's own configuration, not a user's, with its animations off so that a window
  # is where it stays once it is mapped; no session manager. Openbox's cache goes to a folder
  # of the test's own, not the user's home.
  scratch=$(mktemp -d)
  export XDG_CACHE_HOME="$scratch/cache"
  config=/etc/xdg/openbox/rc.xml
  if [ -f "$config" ]; then
    sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' "$config" >"$scratch/rc.xml"
    openbox --sm-disable --config-file "$scratch/rc.xml" >/dev/null 2>&1 &
  else
    openbox --sm-disable >/dev/null 2>&1 &
  fi
  wm=$!
  # The window manager is up once it names its check window on the root.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  "$@"
  status=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  rm -rf "$scratch"
  exit "$status"
fi

screen=${POLYSKIN_X11_SCREEN:-1280x1024}
# Tests start side by side: each begins its search for a free display at its own number.
RUN_X11_INNER=1 exec xvfb-run -a -n $((100 + $$ % 20000)) -s "-screen 0 ${screen}x24 -noreset" "$0" "$@"
