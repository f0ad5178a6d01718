#!/usr/bin/env bash
# Usage: platform_linker_test.sh EMULATOR PREFIX WORK_DIR
# Builds factory_host.c with the platform's own compiler and linker (clang in its Windows mode,
# lld-link) against PREFIX/lib/avrootview.lib, puts the DLL beside it and runs it.
set -euo pipefail
emulator="$1"
prefix="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
compiler="$(command -v clang-14 || command -v clang)"
linker="$(command -v lld-link-14 || command -v lld-link)"
mkdir -p "$work"
set -x
"$compiler" --target=i686-pc-windows-msvc -O2 -c "$here/factory_host.c" -o "$work/factory_host.obj"
"$linker" /nologo /out:"$work/factory_host.exe" /entry:start /subsystem:console /nodefaultlib \
  "$work/factory_host.obj" "$prefix/lib/avrootview.lib"
cp -f "$prefix/bin/avrootview.dll" "$work/"
"$emulator" "$work/factory_host.exe"
