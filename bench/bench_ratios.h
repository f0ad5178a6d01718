// A console reporter that also keeps what each benchmark took an iteration, so that a program
// can print the ratios of one run after the table.
#ifndef AVROOTVIEW_BENCH_BENCH_RATIOS_H
#define AVROOTVIEW_BENCH_BENCH_RATIOS_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "memcpy_baseline.h"

namespace korvane::av::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto [at, added] = seconds_.emplace(run.run_name.function_name, seconds);
      if (!added && seconds < at->second) at->second = seconds;
    }
  }

  // Wall-clock seconds an iteration of the benchmark registered under `name` took, in its
  // fastest repetition (the least disturbed by other work); NaN when it did not run.
  double Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

// Time of `of` over time of `to` in this run; NaN when either did not run.
inline double Ratio(const RatioReporter& reporter, const std::string& of, const std::string& to) {
  return reporter.Seconds(of) / reporter.Seconds(to);
}

// How a ratio line reads against its target.
inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The least interval between two frame-driven compositions: per-pass figures are read against it.
constexpr double kFrameIntervalSeconds = 0.033;

// One line: what an iteration of `name` took, and its share of a frame interval.
inline void PrintFrameShare(const char* name, double seconds, const char* perWhat) {
  std::printf("  %-30s %7.3f ms a %s, %5.1f%% of a 33 ms frame\n", name, seconds * 1e3, perWhat,
              100 * seconds / kFrameIntervalSeconds);
}

// The baseline that figures are read against: a memcpy of `bytes`, once an iteration.
inline void RunMemcpyBaseline(benchmark::State& state, size_t bytes) {
  MemcpyBaseline copy(bytes);
  for (auto _ : state) copy();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Runs the registered benchmarks, prints their table, then hands the run's figures to `report`
// for the ratio lines; ends Google Benchmark. Call after benchmark::Initialize and registration.
template <typename Report>
void RunAndReport(Report report) {
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report(reporter);
  benchmark::Shutdown();
}

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_BENCH_RATIOS_H
