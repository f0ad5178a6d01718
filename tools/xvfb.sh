#!/usr/bin/env bash
# Usage: source tools/xvfb.sh — starts a private Xvfb server for this shell and its children,
# exports DISPLAY, and stops the server when the shell exits.
avrootview_start_xvfb() {
  local number
  for number in $(seq 90 140); do
    [ -e "/tmp/.X${number}-lock" ] && continue
    Xvfb ":${number}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    AVROOTVIEW_XVFB_PID=$!
    local tries
    for tries in $(seq 50); do
      if [ -e "/tmp/.X11-unix/X${number}" ]; then
        export DISPLAY=":${number}"
        trap 'kill "$AVROOTVIEW_XVFB_PID" 2>/dev/null' EXIT
        return 0
      fi
      kill -0 "$AVROOTVIEW_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "could not start Xvfb" >&2
  return 1
}
avrootview_start_xvfb
