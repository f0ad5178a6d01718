#include "frames/clock.h"

#include <limits>

#include "compose/drawing/drawing_layer.h"

namespace korvane::av {
namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
// The rest of a second, below the frequency, is multiplied by 1000: a higher frequency would
// overflow. No counter comes near it (it would tick at petahertz rates).
constexpr int64_t kMaxFrequency = std::numeric_limits<int64_t>::max() / kMillisecondsPerSecond;

bool Usable(int64_t frequency) { return frequency > 0 && frequency <= kMaxFrequency; }

}  // namespace

std::atomic<int64_t>& ModuleCounterFrequency() {
  static std::atomic<int64_t> frequency{0};
  return frequency;
}

int64_t NowMilliseconds(drawing::DrawingLayer& layer, std::atomic<int64_t>& frequencyCache) {
  // Root views on different threads may fill the cache at once; they all store what the
  // platform reports, so relaxed order is enough.
  int64_t frequency = frequencyCache.load(std::memory_order_relaxed);
  if (!Usable(frequency)) {
    frequency = 0;
    layer.QueryPerformanceFrequency(&frequency);
    if (!Usable(frequency)) return 0;
    frequencyCache.store(frequency, std::memory_order_relaxed);
  }
  int64_t count = 0;
  layer.QueryPerformanceCounter(&count);
  // Only whole seconds and the rest are scaled, never the count itself.
  const int64_t seconds = count / frequency;
  const int64_t rest = count % frequency;
  // Below 1000 counts a second, whole seconds times 1000 can leave 64 bits near the top of the
  // range: unsigned, they wrap as two's complement instead of being undefined.
  const uint64_t milliseconds = static_cast<uint64_t>(seconds) * kMillisecondsPerSecond +
                                static_cast<uint64_t>(rest * kMillisecondsPerSecond / frequency);
  return static_cast<int64_t>(milliseconds);
}

}  // namespace korvane::av
