#!/usr/bin/env bash
# Usage: tools/package.sh [OUT_DIR]
# Builds what the packages hold in the native and the two Windows flavours' build folders (what
# an earlier build made there is reused), then packs it into OUT_DIR (out/packages):
#   libavrootview1_VERSION-1_ARCH.deb      the library
#   libavrootview-dev_VERSION-1_ARCH.deb   headers, CMake package, pkg-config file
#   avrootview-demo_VERSION-1_ARCH.deb     the demo host
#   avrootview-VERSION-win32.zip           the DLLs, their import libraries, headers and README
#   avrootview-VERSION-win64.zip           the same for 64-bit Windows
# and prints the files' names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/out/packages}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/libavrootview*.deb "$out"/avrootview-demo_*.deb "$out"/avrootview-*-win32.zip \
  "$out"/avrootview-*-win64.zip
cd "$root"

tools/install_deps.sh
pack() {  # flavour, then the targets whose files the packages hold
  local flavour="$1"
  shift
  tools/build.sh "$flavour" "$@"
  # CPack's own work folder stays in the build folder; only the packages go to OUT_DIR.
  (cd "build/$flavour" && cpack -B "$root/build/$flavour/packaging")
  find "build/$flavour/packaging" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \) \
    -exec mv -f {} "$out/" \;
}
pack native avrootview avrootview-demo
pack windows avrootview avrootview_platform
pack windows64 avrootview avrootview_platform
echo "packages in $out:"
(cd "$out" && ls -1 ./*.deb ./*.zip | sed 's|^\./|  |')
