#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, quietly, in the project's own Wine prefix.
export WINEDEBUG=-all
export WINEPREFIX="${AVROOTVIEW_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/avrootview/wine}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$(dirname "$WINEPREFIX")"
exec wine "$@"
