# Sourced by the scripts that need an X server: start_xvfb starts Xvfb on a
# free display, exports DISPLAY and stops the server when the shell exits;
# start_openbox and stop_openbox run a window manager on it for the tests
# that behave differently under one.
x11_pids=""
x11_stop_all() {
  for pid in $x11_pids; do
    kill "$pid" 2>/dev/null || true
  done
}

start_xvfb() {
  number=90
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
  xvfb_pid=$!
  x11_pids="$x11_pids $xvfb_pid"
  trap x11_stop_all EXIT INT TERM
  export DISPLAY=":$number"
  tries=0
  until xdpyinfo > /dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "Xvfb did not start on $DISPLAY" >&2
      exit 1
    fi
    sleep 0.1
  done
}

# True while a window manager manages the display: the root window names a
# check window that names itself (a stale property from a manager that has
# gone names a dead window).
window_manager_running() {
  check="$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# *//p')"
  [ -n "$check" ] || return 1
  self="$(xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# *//p')"
  [ "$self" = "$check" ]
}

start_openbox() {
  openbox --sm-disable > /dev/null 2>&1 &
  openbox_pid=$!
  x11_pids="$x11_pids $openbox_pid"
  tries=0
  until window_manager_running; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$openbox_pid" 2>/dev/null; then
      echo "openbox did not start on $DISPLAY" >&2
      exit 1
    fi
    sleep 0.1
  done
}

# Stops openbox and waits until the display is unmanaged again.
stop_openbox() {
  kill "$openbox_pid" 2>/dev/null || true
  wait "$openbox_pid" 2>/dev/null || true
  x11_pids="$(echo "$x11_pids" | sed "s/ $openbox_pid\b//")"
  tries=0
  while window_manager_running; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "openbox did not stop on $DISPLAY" >&2
      exit 1
    fi
    sleep 0.1
  done
}
