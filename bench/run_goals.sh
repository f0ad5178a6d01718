#!/usr/bin/env bash
# Usage: bench/run_goals.sh [PROCESSES] [CORE] — runs bench_goals PROCESSES times (default 10),
# each a fresh process pinned to CORE (default 2), and prints for every goal the median of the
# processes' ratios beside the worst process's, and whether the worst still meets the target.
# Beside the worst process stands its core probe over the quietest probe of the run: well above
# 1, that process ran while other work held the core (bench/core_probe.h). Every process's lines
# go to build/bench-goals.log. Needs the native flavour built (tools/build.sh native) and, for the
# grid's peer, tools/install_deps.sh --with-bench-peers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
processes="${1:-10}"
core="${2:-2}"
log="$root/build/bench-goals.log"
: >"$log"
for ((run = 1; run <= processes; ++run)); do
  taskset -c "$core" "$root/build/native/bench/bench_goals" | sed "s/^/process $run: /" >>"$log"
done
grep -m1 'kernels:' "$log" | sed 's/^process [0-9]*: //'
printf '%-38s %8s %8s %7s  %s\n' goal median worst probe "target (held by the worst process)"
# Lines read: process N: goal NAME RATIO RELATION TARGET, and after it process N:   probe NS.
awk '$3 == "goal" && NF == 7 {
       name = $4; if (!(name in relation)) order[++count] = name
       ratios[name] = ratios[name] " " $5; relation[name] = $6; target[name] = $7
       measured = name SUBSEP $5
     }
     $3 == "probe" && NF == 4 {
       # Kept by goal and ratio: of two processes with the same ratio, either stands for it.
       probeOf[measured] = $4
       if (quietest == "" || $4 + 0 < quietest + 0) quietest = $4
     }
     END {
       for (g = 1; g <= count; ++g) {
         name = order[g]; n = split(substr(ratios[name], 2), values, " ")
         for (i = 2; i <= n; ++i)  # insertion sort: a handful of values
           for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
             swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
           }
         median = n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
         up = relation[name] == "<="; worst = up ? values[n] : values[1]
         met = up ? worst <= target[name] + 0 : worst >= target[name] + 0
         probe = probeOf[name, worst] / quietest
         printf "%-38s %8.2f %8.2f %6.2fx  %s %s: %s\n", name, median, worst, probe,
                relation[name], target[name], met ? "met" : "MISSED"
       }
     }' "$log"
