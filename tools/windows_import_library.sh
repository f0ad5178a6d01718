#!/usr/bin/env bash
# Usage: tools/windows_import_library.sh DLL LIBRARY
#
# Makes the import library that the platform's own linkers take (e.g. avrootview.lib) for a
# built 32-bit DLL, from the DLL's own export table: whatever the DLL exports, the library
# imports, under the same names. Exports that lie in a section without code are data (dispatch
# tables, type information) and are marked DATA, so that the library gives them no call thunk.
# The module definition it was made from is left beside it (LIBRARY with .def in place of .lib).
set -euo pipefail
dll="${1:?usage: tools/windows_import_library.sh DLL LIBRARY}"
library="${2:?usage: tools/windows_import_library.sh DLL LIBRARY}"
definition="${library%.lib}.def"
readobj="$(command -v llvm-readobj-14 || command -v llvm-readobj)"
dlltool="$(command -v llvm-dlltool-14 || command -v llvm-dlltool)"

"$readobj" --sections --coff-exports "$dll" | awk -v dll="$(basename "$dll")" '
  function number(text,    value, i) {  # "0x1A30": the hexadecimal numbers readobj prints
    value = 0
    text = toupper(substr(text, 3))
    for (i = 1; i <= length(text); i++)
      value = value * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
    return value
  }
  /^  Section \{/ { in_section = 1; code = 0 }
  in_section && /^    VirtualSize:/ { size = number($2) }
  in_section && /^    VirtualAddress:/ { start = number($2) }
  in_section && /IMAGE_SCN_CNT_CODE/ { code = 1 }
  in_section && /^  \}/ {
    in_section = 0
    if (code) { code_start[++code_sections] = start; code_end[code_sections] = start + size }
  }
  /^Export \{/ { name = ""; rva = "" }
  /^  Name:/ { name = $2 }
  /^  RVA:/ { rva = number($2) }
  /^\}/ && name != "" {
    is_code = 0
    for (i = 1; i <= code_sections; i++)
      if (rva >= code_start[i] && rva < code_end[i]) is_code = 1
    exports[++count] = name (is_code ? "" : " DATA")
  }
  END {
    if (count == 0) { print "no exports in " dll > "/dev/stderr"; exit 1 }
    print "LIBRARY " dll
    print "EXPORTS"
    for (i = 1; i <= count; i++) print "  " exports[i]
  }
' >"$definition"
"$dlltool" -m i386 -D "$(basename "$dll")" -d "$definition" -l "$library"
