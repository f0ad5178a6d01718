#!/usr/bin/env bash
# Usage: tests/fuzz/run_fuzz.sh FUZZER SECONDS WORKDIR — runs the host-call fuzzer for SECONDS,
# from the seed corpus and every kept regression, and grows a corpus of its own in
# WORKDIR/corpus that later runs start from. The last line sums the run up: executions, and
# libFuzzer's coverage (cov: edges, ft: features) and corpus. An input that breaks a rule is
# left in WORKDIR/crashes: copy it into tests/fuzz/regressions/, and the unit tests replay it
# from then on.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
usage="usage: tests/fuzz/run_fuzz.sh FUZZER SECONDS WORKDIR"
fuzzer="${1:?$usage}"
seconds="${2:?$usage}"
work="${3:?$usage}"
mkdir -p "$work/corpus" "$work/crashes"
log="$work/fuzz.log"

"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" \
  "$work/corpus" "$here/corpus" "$here/regressions" >"$log" 2>&1
status=$?
runs="$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$')"
coverage="$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[A-Za-z]*' "$log" | tail -n 1)"
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|runtime error|host calls:|Test unit written' "$log" | head -n 20
  echo "fuzz: FAILED after ${runs:-?} runs, ${coverage:-no coverage}; see $log"
  exit 1
fi
echo "fuzz: ${runs} runs in ${seconds} s, ${coverage}, no rule broken"
