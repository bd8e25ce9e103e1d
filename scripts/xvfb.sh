# Sourced by the scripts that need an X server: start_xvfb starts Xvfb on a
# free display, exports DISPLAY and stops the server when the shell exits.
start_xvfb() {
  number=90
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
    number=$((number + 1))
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT INT TERM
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
