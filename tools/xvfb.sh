#!/usr/bin/env bash
# Usage: source tools/xvfb.sh — starts a private Xvfb server for this shell and its children,
# exports DISPLAY, and stops the server when the shell exits.
avrootview_start_xvfb() {
  # The server picks a free display number itself and writes it once it takes connections:
  # two shells choosing a number from the lock files at once could both pick the same one, and
  # the loser would then run its tests on the winner's server, which goes when the winner ends.
  local numberFile
  numberFile=$(mktemp) || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  AVROOTVIEW_XVFB_PID=$!
  local number
  for _ in $(seq 100); do
    # A line is read only once its newline is there, not while the number is half written.
    if IFS= read -r number <"$numberFile" && [ -n "$number" ]; then
      rm -f "$numberFile"
      export DISPLAY=":${number}"
      trap 'kill "$AVROOTVIEW_XVFB_PID" 2>/dev/null' EXIT
      return 0
    fi
    kill -0 "$AVROOTVIEW_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill "$AVROOTVIEW_XVFB_PID" 2>/dev/null
  rm -f "$numberFile"
  echo "could not start Xvfb" >&2
  return 1
}
avrootview_start_xvfb
