#!/usr/bin/env bash
# Usage: bench/run_goals.sh [CORE] — one run of the benchmarks that hold the speed goals: the
# turns at five frame sizes, the composition passes beside libyuv and OpenCV, and the 4K window.
# Each program runs pinned to CORE (default 2), every case five times in shuffled order, and the
# ratios come from the fastest repetition of each; the ratio lines, each ending with its target
# and whether it holds, are printed, and the full tables go to build/bench-goals.log.
# Needs the native flavour built (tools/build.sh native) and, for the peers,
# tools/install_deps.sh --with-bench-peers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
core="${1:-2}"
log="$root/build/bench-goals.log"
: >"$log"
for program in bench_render_frame bench_passes; do
  taskset -c "$core" "$root/build/native/bench/$program" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 --benchmark_color=false \
    2>>"$log" | tee -a "$log" | sed -n '/kernels:/p; /^Ratios/,$p'
done
