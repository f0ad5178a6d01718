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

declare -a summaries
status=0
run_suite() {  # name flavour [ctest arguments...]
  local name="$1" flavour="$2"
  shift 2
  local log="$root/build/$name.log"
  mkdir -p "$root/build"
  if ! tools/build.sh "$flavour" >"$log" 2>&1; then
    tail -n 40 "$log"
    summaries+=("$name: build failed (see build/$name.log)")
    status=1
    return
  fi
  ctest --test-dir "build/$flavour" --output-on-failure "$@" 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  local summary
  summary="$(grep -E 'tests passed|No tests were found' "$log" | tail -n 1)"
  summaries+=("$name: ${summary:-no summary}")
}

run_suite linux native -j2
run_suite linux-asan asan -j2
run_suite linux-tsan tsan -L threads
# The host-call fuzzer for a minute, from its seeds, its kept regressions and earlier runs.
run_fuzz() {
  local log="$root/build/fuzz.log"
  if tools/build.sh fuzz >"$log" 2>&1 &&
    tests/fuzz/run_fuzz.sh build/fuzz/tests/fuzz/host_calls_fuzzer 60 build/fuzz-run \
      >>"$log" 2>&1; then
    summaries+=("$(tail -n 1 "$log")")
  else
    tail -n 40 "$log"
    summaries+=("fuzz: failed (see build/fuzz.log)")
    status=1
  fi
}
run_fuzz
run_suite windows windows

echo
echo "Test summaries:"
printf '  %s\n' "${summaries[@]}"
exit "$status"
