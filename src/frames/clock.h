// Milliseconds from the platform's high-resolution performance counter.
#ifndef AVROOTVIEW_FRAMES_CLOCK_H
#define AVROOTVIEW_FRAMES_CLOCK_H

#include <atomic>
#include <cstdint>

namespace korvane::av {

namespace drawing {
class DrawingLayer;
}

// The counter's counts per second, shared by all root views; 0 until the first reading.
std::atomic<int64_t>& ModuleCounterFrequency();

// The counter's count in whole milliseconds, truncated. The frequency is asked of `layer` only
// while `frequencyCache` holds none; a counter that reports no positive frequency (or one too
// high to scale without overflow) reads 0.
int64_t NowMilliseconds(drawing::DrawingLayer& layer,
                        std::atomic<int64_t>& frequencyCache = ModuleCounterFrequency());

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_CLOCK_H
