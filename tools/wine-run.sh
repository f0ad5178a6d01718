#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, quietly, in the project's own Wine prefix
# (AVROOTVIEW_WINEPREFIX, or one in the user's cache). CTest runs the Windows build's tests
# through it, so `ctest --test-dir build/windows` works by hand once DISPLAY names a server
# (`source tools/xvfb.sh`).
# Quiet but for the loader's errors, which say why a program could not start (a DLL not found),
# where Wine would otherwise give only its exit code.
export WINEDEBUG=-all,err+module
export WINEPREFIX="${AVROOTVIEW_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/avrootview/wine}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"

# A prefix is set up once, before its first program, and under a lock, since CTest starts
# several programs at once: Wine's first start fills it, and its windows are made unmanaged,
# because without a window manager on the display Wine waits about two seconds for one at every
# window's destruction.
ready="$WINEPREFIX/.avrootview-ready"
if [ ! -e "$ready" ]; then
  (
    flock 9
    if [ ! -e "$ready" ]; then
      wineboot -i >/dev/null 2>&1 &&
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
          >/dev/null 2>&1 &&
        touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
