// The millisecond clock over a counter that the test sets.
#include "frames/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>

#include "support/recording_layer.h"

namespace korvane::av {
namespace {

using testing::RecordingLayer;

TEST(ClockTest, ScalesWholeSecondsAndTheRestSeparately) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t frequency;
    int64_t count;
    int64_t milliseconds;
  };
  const Case cases[] = {
      {10'000'000, 12'345'678'901, 1'234'567},
      {3, 10, 3'333},
      {1000, 0, 0},
      {1000, 999, 999},
      {3'000'000'000, 2'999'999'999, 999},
      // count x 1000 would overflow; whole seconds and the rest do not.
      {10'000'000, kMax, kMax / 10'000'000 * 1000 + kMax % 10'000'000 * 1000 / 10'000'000},
      // Truncation toward zero, as for any count before the counter's origin.
      {3, -10, -3'333},
      // No usable frequency: no division, a reading of 0.
      {0, 12'345, 0},
      {-1000, 12'345, 0},
      {kMax, 12'345, 0},
  };
  for (const Case& c : cases) {
    RecordingLayer layer;
    layer.SetCounter(c.frequency, c.count);
    std::atomic<int64_t> cache{0};
    EXPECT_EQ(NowMilliseconds(layer, cache), c.milliseconds)
        << "frequency " << c.frequency << ", count " << c.count;
  }
}

TEST(ClockTest, AsksForTheFrequencyOnlyUntilItHasOne) {
  RecordingLayer layer;
  std::atomic<int64_t> cache{0};
  layer.SetCounter(0, 5000);
  NowMilliseconds(layer, cache);
  NowMilliseconds(layer, cache);
  EXPECT_EQ(layer.CallsOf("QueryPerformanceFrequency").size(), 2u);
  EXPECT_EQ(cache.load(), 0);

  layer.ClearCalls();
  layer.SetCounter(1000, 5000);
  EXPECT_EQ(NowMilliseconds(layer, cache), 5000);
  // A later frequency is not asked for: the first one stands for the life of the cache.
  layer.SetCounter(10, 5000);
  EXPECT_EQ(NowMilliseconds(layer, cache), 5000);
  EXPECT_EQ(layer.CallNames(),
            (std::vector<std::string>{"QueryPerformanceFrequency", "QueryPerformanceCounter",
                                      "QueryPerformanceCounter"}));
  EXPECT_EQ(cache.load(), 1000);
}

}  // namespace
}  // namespace korvane::av
