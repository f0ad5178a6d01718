#!/usr/bin/env bash
# Usage: tools/package.sh [OUT_DIR]
# Builds the native and the Windows flavour where they are not built yet (an earlier build is
# reused, so this only links what changed), then packs them into OUT_DIR (out/packages):
#   libavrootview1_VERSION-1_ARCH.deb      the library
#   libavrootview-dev_VERSION-1_ARCH.deb   headers, CMake package, pkg-config file
#   avrootview-demo_VERSION-1_ARCH.deb     the demo host
#   avrootview-VERSION-win32.zip           the DLL, its import libraries, headers and README
# and prints the files' names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/out/packages}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/libavrootview*.deb "$out"/avrootview-demo_*.deb "$out"/avrootview-*-win32.zip
cd "$root"

tools/install_deps.sh
for flavour in native windows; do
  log="$root/build/package-$flavour.log"
  mkdir -p "$root/build"
  if ! tools/build.sh "$flavour" >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "the $flavour build failed; the whole log is in $log" >&2
    exit 1
  fi
  # CPack's own work folder stays in the build folder; only the packages go to OUT_DIR.
  (cd "build/$flavour" && cpack -B "$root/build/$flavour/packaging" >>"$log" 2>&1) || {
    tail -n 30 "$log"
    echo "packing the $flavour build failed; the whole log is in $log" >&2
    exit 1
  }
  find "build/$flavour/packaging" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \) \
    -exec mv -f {} "$out/" \;
done
echo "packages in $out:"
(cd "$out" && ls -1 ./*.deb ./*.zip | sed 's|^\./|  |')
