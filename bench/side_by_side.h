// A ratio measured as a host measures it: the module's call and its reference alternated in
// rounds inside one process, each round's ratio taken from the two times it saw, and the median
// of the rounds kept. A disturbance that hits one round moves one ratio, not the figure.
#ifndef AVROOTVIEW_BENCH_SIDE_BY_SIDE_H
#define AVROOTVIEW_BENCH_SIDE_BY_SIDE_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace korvane::av::bench {

constexpr int kSideBySideRounds = 9;

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds that `body` took, run once.
template <typename Body>
double Time(Body& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct SideBySide {
  // Time of the call over time of the reference.
  double ratio;
  // The medians of the rounds' times of each.
  double callSeconds;
  double referenceSeconds;
};

// Time of `call` over time of `reference`: the median of kSideBySideRounds rounds. A round runs
// the two in turn, one of each at a time, so that each runs in the caches the other left, as a
// host's call runs in those its own work left; it takes pairs enough for about 2 ms of `call`, so
// that a tick of the clock or a short preemption weighs little, and the one that leads changes
// from round to round. One of each runs before, so that no round pays for first touches. Both
// are used where they are, never copied: a copy of a reference that owns buffers would be
// another frame's worth of them.
template <typename Call, typename Reference>
SideBySide SideBySideRatio(Call&& call, Reference&& reference) {
  call();
  reference();
  const int pairs = std::clamp(static_cast<int>(0.002 / std::max(Time(call), 1e-7)), 1, 100);
  std::vector<double> ratios;
  std::vector<double> calls;
  std::vector<double> references;
  for (int round = 0; round < kSideBySideRounds; ++round) {
    double ours = 0;
    double theirs = 0;
    for (int pair = 0; pair < pairs; ++pair) {
      if (round % 2 == 0) {
        ours += Time(call);
        theirs += Time(reference);
      } else {
        theirs += Time(reference);
        ours += Time(call);
      }
    }
    ratios.push_back(ours / theirs);
    calls.push_back(ours / pairs);
    references.push_back(theirs / pairs);
  }
  return {Median(ratios), Median(calls), Median(references)};
}

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_SIDE_BY_SIDE_H
