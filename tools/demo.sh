#!/usr/bin/env bash
# Usage: tools/demo.sh [--windows] [demo options...]
# Installs what is missing, builds, and runs avrootview-demo's default scene (or the scene the
# options ask for), then says where the snapshots went. Without a display the run is headless,
# in simulated time; with one (and the Windows build under Wine) it plays in a window.
#   --windows   run the cross-built Windows program under Wine instead of the Linux one
# Run `tools/demo.sh --help` for the demo's own options.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# Only what the demo needs is installed (the option of install_deps.sh that bears the flavour's
# name) and built, in a build folder of its own.
flavour=demo
if [ "${1:-}" = "--windows" ]; then
  flavour=demo-windows
  shift
fi
args=("$@")
# Snapshots go to out/demo, emptied first, unless the options name a place of their own.
out="$root/out/demo"
for arg in "${args[@]}"; do
  case "$arg" in --out | --out=* | --help) out="" ;; esac
done
if [ -n "$out" ]; then
  mkdir -p "$out"
  rm -f "$out"/snapshot-*
  args+=(--out "$out")
fi

tools/install_deps.sh "--$flavour"
echo "building the demo (the $flavour flavour, in build/$flavour)..."
log="$root/build/demo-build-$flavour.log"
mkdir -p "$root/build"
if ! tools/build.sh "$flavour" >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "the build failed; the whole log is in $log" >&2
  exit 1
fi

status=0
if [ "$flavour" = demo-windows ]; then
  # Wine needs an X display; without one, a private Xvfb stands in and nobody watches, so the
  # run goes in simulated time.
  if [ -z "${DISPLAY:-}" ]; then
    # shellcheck source=tools/xvfb.sh
    source tools/xvfb.sh
    args+=(--simulate)
  fi
  export AVROOTVIEW_WINEPREFIX="${AVROOTVIEW_WINEPREFIX:-$root/build/wine-prefix-demo}"
  tools/wine-run.sh "$root/build/$flavour/tools/demo/avrootview-demo.exe" "${args[@]}" || status=$?
  # Wine's helpers of this prefix would otherwise outlive the private display and complain.
  [ -n "${AVROOTVIEW_XVFB_PID:-}" ] && WINEPREFIX="$AVROOTVIEW_WINEPREFIX" wineserver -k 2>/dev/null || true
else
  "$root/build/$flavour/tools/demo/avrootview-demo" "${args[@]}" || status=$?
fi

if [ -n "$out" ] && ls "$out"/snapshot-* >/dev/null 2>&1; then
  echo
  echo "snapshots of the composed window are in $out:"
  ls "$out" | sed 's/^/  /' | head -n 5
  count="$(ls "$out"/snapshot-* | wc -l)"
  [ "$count" -gt 5 ] && echo "  ... ($count in all)"
fi
exit "$status"
