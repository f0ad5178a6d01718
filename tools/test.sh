#!/usr/bin/env bash
# Installs what is missing, builds every flavour and runs every test suite, then prints CTest's
# summary line for each suite. Exits non-zero when any suite fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tools/install_deps.sh || exit 1
# shellcheck source=tools/xvfb.sh
source tools/xvfb.sh || exit 1
export AVROOTVIEW_WINEPREFIX="$root/build/wine-prefix"
# The Wine prefix is made while the Linux suites build: it takes half a minute, and for a moment
# 1.3 GB of disk, which is then given back.
mkdir -p "$root/build"
tools/wine-run.sh >"$root/build/wine-prefix.log" 2>&1 &
wine_prefix_setup=$!

declare -a summaries
status=0
# Runs CTest in a build folder, adds its output to the suite's log and keeps its summary line.
run_ctest() {  # name build_dir log [ctest arguments...]
  local name="$1" dir="$2" log="$3"
  shift 3
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  local summary skipped
  summary="$(grep -E 'tests passed|No tests were found' "$log" | tail -n 1)"
  skipped="$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")"
  [ "$skipped" -gt 0 ] && summary+=" ($skipped skipped)"
  summaries+=("$name: ${summary:-no summary}")
}
failed_step() {  # name log what
  tail -n 40 "$2"
  summaries+=("$1: $3 failed (see ${2#"$root/"})")
  status=1
}
run_suite() {  # name flavour [ctest arguments...]
  local name="$1" flavour="$2"
  shift 2
  local log="$root/build/$name.log"
  mkdir -p "$root/build"
  echo "building the $name suite (the $flavour flavour, in build/$flavour)..."
  if ! tools/build.sh "$flavour" >"$log" 2>&1; then
    failed_step "$name" "$log" build
    return
  fi
  run_ctest "$name" "build/$flavour" "$log" "$@"
}

run_suite linux native -j2
run_suite linux-asan asan -j2
run_suite linux-tsan tsan -L threads
# The host-call fuzzer for a minute, from its seeds, its kept regressions and earlier runs.
run_fuzz() {
  local log="$root/build/fuzz.log"
  echo "building the fuzz suite (the fuzz flavour, in build/fuzz)..."
  if tools/build.sh fuzz >"$log" 2>&1 &&
    tests/fuzz/run_fuzz.sh build/fuzz/tests/fuzz/host_calls_fuzzer 60 build/fuzz-run \
      >>"$log" 2>&1; then
    summaries+=("$(tail -n 1 "$log")")
  else
    failed_step fuzz "$log" "the run"
  fi
}
run_fuzz
wait "$wine_prefix_setup" || cat "$root/build/wine-prefix.log"
run_suite windows windows
run_suite windows64 windows64

# The packages, installed into scratch roots as a host's machine would have them (the Debian
# packages with dpkg -x, both Windows .zips unpacked side by side), and projects of their own
# built there.
packages="$root/build/packages"
deb_root="$root/build/package-root"
win_root="$root/build/package-root-windows"
run_packages() {
  local log="$root/build/packages.log"
  echo "building the packages (in build/native, build/windows and build/windows64)..."
  if ! tools/package.sh "$packages" >"$log" 2>&1; then
    failed_step packages "$log" "the package build"
    return 1
  fi
  summaries+=("packages: $(cd "$packages" &&
    stat -c '%n (%s bytes)' ./*.deb ./*.zip | sed 's|^\./||' | paste -s -d ' ')")
}
# Debian's rules: lintian's errors, and an install, removal and purge that leave nothing.
run_debian_rules() {
  local log="$root/build/debian.log"
  if ! tools/check_debian_packages.sh "$packages" "$root/build/package-dpkg-root" >"$log" 2>&1; then
    failed_step debian "$log" "checking the Debian packages"
    return
  fi
  summaries+=("debian: $(grep -c '^W:' "$log") lintian warnings, no errors; install, removal and purge leave nothing")
}
# Every file that the README links to is in the unpacked .zip beside it.
zip_holds_readme_links() {  # unpacked_root
  local link missing=0
  for link in $(grep -o '](docs/[^)#]*' "$1/README.md" | cut -c3- | sort -u); do
    [ -e "$1/$link" ] || { echo "the .zip lacks $link, which its README links to"; missing=1; }
  done
  return "$missing"
}
run_install() {
  local log="$root/build/install.log" deb zip
  rm -rf "$deb_root" "$win_root" "$root/build/package-demo"
  mkdir -p "$deb_root" "$win_root"
  for deb in "$packages"/*.deb; do dpkg -x "$deb" "$deb_root"; done
  for zip in "$packages"/avrootview-*-win32.zip "$packages"/avrootview-*-win64.zip; do
    (cd "$win_root" && cmake -E tar xf "$zip")
  done
  local library win32 win64
  library="$(find "$deb_root" -name 'libavrootview.so.*.*' | head -n 1)"
  win32="$(echo "$win_root"/avrootview-*-win32)"
  win64="$(echo "$win_root"/avrootview-*-win64)"
  # The installed (stripped) modules export what the built ones do; the demo package's program
  # runs, off-screen, with the library package's library, which it finds by its own run path,
  # as does the demo of a fresh `cmake --install` prefix.
  local prefix="$root/build/install-prefix"
  rm -rf "$prefix"
  if ! { tools/check_exports.sh "$library" build/native/src/libavrootview_core.a &&
    tools/check_exports.sh "$win32/bin/avrootview.dll" &&
    tools/check_exports.sh "$win32/bin/avrootview-mingw.dll" \
      build/windows/src/libavrootview_core.a &&
    tools/check_exports.sh "$win64/bin/avrootview.dll" &&
    tools/check_exports.sh "$win64/bin/avrootview-mingw.dll" \
      build/windows64/src/libavrootview_core.a &&
    zip_holds_readme_links "$win32" && zip_holds_readme_links "$win64" &&
    env -u DISPLAY -u LD_LIBRARY_PATH "$deb_root/usr/bin/avrootview-demo" \
      --seconds 1 --out "$root/build/package-demo" &&
    cmake --install build/native --prefix "$prefix" &&
    env -u DISPLAY -u LD_LIBRARY_PATH "$prefix/bin/avrootview-demo" \
      --seconds 1 --out "$root/build/package-demo"; } >"$log" 2>&1; then
    failed_step install "$log" "checking the installed files"
    return 1
  fi
  summaries+=("install: $(find "$deb_root" -type f | wc -l) files from the Debian packages in \
${deb_root#"$root/"}, the .zips in ${win_root#"$root/"}; export tables as built, the demo ran \
from the packages and from ${prefix#"$root/"}")
}
run_against_packages() {  # name source_dir [cmake arguments...]
  local name="$1" source="$2"
  shift 2
  local log="$root/build/$name.log" pc_dir
  pc_dir="$(dirname "$(find "$deb_root" -name avrootview.pc | head -n 1)")"
  echo "building the $name suite (${source} against the installed packages, in build/$name)..."
  rm -rf "build/$name"
  if ! PKG_CONFIG_PATH="$pc_dir" cmake -S "$source" -B "build/$name" -G Ninja "$@" >"$log" 2>&1 ||
    ! cmake --build "build/$name" >>"$log" 2>&1; then
    failed_step "$name" "$log" build
    return
  fi
  run_ctest "$name" "build/$name" "$log"
}
if run_packages && run_debian_rules && run_install; then
  run_against_packages consumer tests/consumer -DCMAKE_PREFIX_PATH="$deb_root/usr"
  # Both unpacked .zips are on the Windows consumers' search path (below the staging prefix, so
  # that the cross build does not move it under the toolchain's root): each must find the
  # package of its own width.
  for consumer in consumer-windows:i686 consumer-windows64:x86_64; do
    run_against_packages "${consumer%%:*}" tests/consumer \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-${consumer#*:}-mingw32.cmake" \
      -DCMAKE_STAGING_PREFIX="$win_root" -DCMAKE_PREFIX_PATH="$win_root"
  done
  run_against_packages gtk-host examples/gtk_host -DCMAKE_PREFIX_PATH="$deb_root/usr"
fi

echo
echo "Test summaries:"
printf '  %s\n' "${summaries[@]}"
# A full disk fails steps in ways that do not name it.
[ "$status" -eq 0 ] || df -h "$root/build"
exit "$status"
