#!/usr/bin/env bash
# Usage: tools/build.sh FLAVOUR [TARGET...] — configures and builds one flavour into
# build/FLAVOUR: all of it, or only the targets named.
#   native   the Linux library, tests, benchmarks and demo
#   asan     the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     the same with ThreadSanitizer
#   windows  the 32-bit Windows DLLs, tests and demo, cross-built with MinGW-w64
#   windows64  the same for 64-bit Windows (x86-64)
#   fuzz     the libFuzzer target alone, built with clang, AddressSanitizer and UBSan
#   demo, demo-windows   the demo host alone (and the library it needs), for tools/demo.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:?usage: tools/build.sh native|asan|tsan|windows|windows64|fuzz|demo|demo-windows [TARGET...]}"
shift
build="$root/build/$flavour"
args=(-S "$root" -B "$build" -G Ninja)
targets=()
case "$flavour" in
  native) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVROOTVIEW_SANITIZE=address,undefined
               -DAVROOTVIEW_BENCH=OFF) ;;
  tsan) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVROOTVIEW_SANITIZE=thread
               -DAVROOTVIEW_BENCH=OFF -DAVROOTVIEW_TOOLS=OFF) ;;
  windows) args+=(-DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw32.cmake") ;;
  windows64) args+=(-DCMAKE_BUILD_TYPE=Release
                    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-mingw32.cmake") ;;
  fuzz) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
               -DCMAKE_CXX_COMPILER=clang++ -DAVROOTVIEW_SANITIZE=address,undefined
               -DAVROOTVIEW_FUZZ=ON -DAVROOTVIEW_BENCH=OFF -DAVROOTVIEW_TOOLS=OFF)
        targets=(--target host_calls_fuzzer) ;;
  demo) args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DAVROOTVIEW_TESTS=OFF -DAVROOTVIEW_BENCH=OFF)
        targets=(--target avrootview-demo) ;;
  demo-windows) args+=(-DCMAKE_BUILD_TYPE=Release
                       -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw32.cmake"
                       -DAVROOTVIEW_TESTS=OFF -DAVROOTVIEW_BENCH=OFF)
                targets=(--target avrootview-demo) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && targets=(--target "$@")
cmake "${args[@]}" >/dev/null
cmake --build "$build" "${targets[@]}"
