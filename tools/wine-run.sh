#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, quietly, in the project's own Wine prefix
# (AVROOTVIEW_WINEPREFIX, or one in the user's cache). CTest runs the Windows build's tests
# through it, so `ctest --test-dir build/windows` works by hand once DISPLAY names a server
# (`source tools/xvfb.sh`). Without a program it only sets the prefix up.
# Quiet but for the loader's errors, which say why a program could not start (a DLL not found),
# where Wine would otherwise give only its exit code.
export WINEDEBUG=-all,err+module
export WINEPREFIX="${AVROOTVIEW_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/avrootview/wine}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"

# Wine's first start copies every one of its own DLLs and programs into the prefix, 1.3 GB for
# a prefix that runs both widths, enough to fill what a machine has left and fail every program
# with "could not load kernel32.dll". Each byte-identical copy becomes a link to the file it was
# copied from, so the prefix takes a few MB. Wine must then never refresh the prefix in place
# (it would write through the links into its own files): the prefix is made afresh instead
# whenever the installed Wine is another version than the one that made it.
link_copies_to_wine_files() {
  local copy name dir
  while IFS= read -r -d '' copy; do
    name="${copy##*/}"
    for dir in /usr/lib/*/wine/*-windows /usr/lib/wine/*-windows /usr/local/lib/wine/*-windows; do
      if [ -f "$dir/$name" ] && cmp -s "$copy" "$dir/$name"; then
        ln -sf "$dir/$name" "$copy"
        break
      fi
    done
  done < <(find "$WINEPREFIX/drive_c" -type f -print0)
  echo disable >"$WINEPREFIX/.update-timestamp"
}

# A prefix is set up once, before its first program, and under a lock, since CTest starts
# several programs at once: Wine's first start fills it, and its windows are made unmanaged,
# because without a window manager on the display Wine waits about two seconds for one at every
# window's destruction. A setup that fails says why, with the disk space left, and leaves no
# half-made prefix behind for the next program to stumble on.
# A prefix that this script did not make (no stamp, once the lock is held) is the user's own
# and is used as it is.
ready="$WINEPREFIX/.avrootview-ready"
version="$(wine --version)"
ours_but_stale() { [ ! -e "$WINEPREFIX" ] || { [ -e "$ready" ] && [ "$(cat "$ready")" != "$version" ]; }; }
if [ "$(cat "$ready" 2>/dev/null)" != "$version" ]; then
  (
    flock 9
    if ours_but_stale; then
      [ -e "$WINEPREFIX" ] && { wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"; }
      log="$WINEPREFIX.setup.log"
      if wineboot -i >"$log" 2>&1 &&
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$log" 2>&1 &&
        wineserver -w && link_copies_to_wine_files; then
        echo "$version" >"$ready"
        rm -f "$log"
      else
        {
          echo "wine-run.sh: setting up the Wine prefix $WINEPREFIX failed:"
          tail -n 20 "$log"
          df -h "$(dirname "$WINEPREFIX")"
        } >&2
        wineserver -k 2>/dev/null
        rm -rf "$WINEPREFIX"
      fi
    fi
  ) 9>"$WINEPREFIX.lock"
fi
[ $# -eq 0 ] && { [ -e "$WINEPREFIX" ]; exit; }
exec wine "$@"
