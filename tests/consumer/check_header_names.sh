#!/usr/bin/env bash
# Usage: check_header_names.sh INCLUDE_DIR
#
# What the installed headers give a host, compiled as a host compiles them: at global scope only
# HWND (with its struct HWND__), COLORREF, the namespace korvane and the plain AVAPI_ functions
# and types, and the Wayland header's declarations of the protocol library's wl_display and
# wl_surface;
# and no macro but their include guards. A host's own AV_API, which the interface header uses
# for itself meanwhile, is the host's again afterwards.
set -euo pipefail
include="${1:?usage: check_header_names.sh INCLUDE_DIR}"
compiler="$(command -v clang++-14 || command -v clang++)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

headers=(korvane/av/av_interfaces.h korvane/av/diagnostics.h korvane/av/host_window.h
  korvane/av/host_x11_window.h korvane/av/host_wayland_surface.h)
for header in "${headers[@]}"; do echo "#include <$header>"; done >"$work/all.cpp"
# The same standard headers without ours: what is left over in a diff is ours.
printf '#include <cstdint>\n#include <string>\n' >"$work/standard.cpp"

# Top-level declarations, with those inside extern "C" blocks, that lie in the headers. The
# dump names a file only where it changes, so the file of each line is the last one named.
"$compiler" -std=c++17 -fsyntax-only -Xclang -ast-dump -fno-color-diagnostics -I"$include" \
  "$work/all.cpp" | awk -v ours="$include/korvane/av/" '
  function last_word(text) {
    sub(/ \x27.*/, "", text)
    sub(/ definition$/, "", text)
    n = split(text, words, " ")
    return words[n]
  }
  {
    # The range a line starts with names its file, or "line:"/"col:" for the last file named.
    line_file = file
    if (match($0, /<[^ ]/) && substr($0, RSTART + 1, 1) == "/") {
      line_file = substr($0, RSTART + 1)
      sub(/:.*/, "", line_file)
    }
    rest = $0
    while (match(rest, /[< ]\/[^ :<>]+:[0-9]+:[0-9]+/)) {
      file = substr(rest, RSTART + 1, RLENGTH - 1)
      sub(/:[0-9]+:[0-9]+$/, "", file)
      rest = substr(rest, RSTART + RLENGTH)
    }
    mine = index(line_file, ours) == 1
    if (/^[|`]-/) {
      c_block = mine && /^[|`]-LinkageSpecDecl/
      if (mine && !c_block) print last_word($0)
    } else if (c_block && /^[| ] [|`]-FunctionDecl/) {
      print last_word($0)
    }
  }' | sort -u >"$work/names"
allowed='^(HWND__|HWND|COLORREF|korvane|AVAPI_[A-Za-z0-9]+|wl_display|wl_surface)$'
if grep -Evq "$allowed" "$work/names" || ! grep -qx HWND "$work/names"; then
  echo "global names from the headers beyond HWND, COLORREF, korvane, AVAPI_* and wl_*:" >&2
  grep -Ev "$allowed" "$work/names" >&2 || echo "(none: the list was not read)" >&2
  status=1
fi
echo "global names: $(tr '\n' ' ' <"$work/names")"

macros() { "$compiler" -std=c++17 -E -dM -I"$include" "$@" | sort; }
macros "$work/standard.cpp" >"$work/standard.macros"
macros "$work/all.cpp" >"$work/all.macros"
comm -13 "$work/standard.macros" "$work/all.macros" |
  grep -Ev '^#define KORVANE_AV_[A-Z0-9_]+_H $' >"$work/extra.macros" || true
if [ -s "$work/extra.macros" ]; then
  echo "macros from the headers beyond their include guards:" >&2
  cat "$work/extra.macros" >&2
  status=1
fi
if ! macros -DAV_API=host_own "$work/all.cpp" | grep -qx '#define AV_API host_own'; then
  echo "a host's own AV_API did not come back after the headers" >&2
  status=1
fi
exit "$status"
