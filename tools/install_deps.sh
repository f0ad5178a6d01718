#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, once: a second run that finds
# them all present does nothing and needs no network.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libxcb1-dev libxcb-shm0-dev libxau-dev libx11-dev xvfb xauth x11-utils valgrind
  g++-mingw-w64-i686 wine wine32:i386
  # The platform-ABI module (clang, lld-link), packages (dpkg-shlibdeps, file), the import library
  # for platform linkers (llvm-dlltool), the consumer test's X11 headers, the GTK example.
  clang-14 lld-14 llvm-14 dpkg-dev file libxext-dev libgtk-3-dev
)
# The peers that the benchmarks run beside our own code, when asked for; nothing else needs them.
[ "${1:-}" = "--with-bench-peers" ] && packages+=(libopencv-dev libyuv-dev)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "installing: ${missing[*]}"
# wine32 is a 32-bit package: the i386 architecture must be known before the index is read.
dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
