// How fast this core turns pixels at the moment: the module's fastest quarter turn of a frame
// small enough to stay in the first-level cache, so that neither memory nor the frame's size
// moves the figure, only the core. The machines the goals run on share their cores with other
// work, which at times holds much of a core's vector units for seconds on end: then the turns,
// which those units bound, run half again as long or longer, while a memcpy, which memory bounds,
// hardly slows. A goal's figure taken in such a phase is the machine's, not the module's: the
// probe taken around it tells the one from the other.
#ifndef AVROOTVIEW_BENCH_CORE_PROBE_H
#define AVROOTVIEW_BENCH_CORE_PROBE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frames/rotate.h"
#include "korvane/av/av_interfaces.h"
#include "noise.h"
#include "side_by_side.h"

namespace korvane::av::bench {

class CoreProbe {
 public:
  CoreProbe() : source_(Noise(kBytes)), turned_(kBytes) {}

  // Nanoseconds a 16 x 16 block of the turn takes: the best of a few runs of some microseconds
  // each, so that a preemption or a tick of the clock does not count.
  double NanosecondsPerBlock() {
    RotationCopy* const turn = AvailableRotationKernels().back()->copy[ROTATE_90];
    auto run = [&] {
      for (int repeat = 0; repeat < kRepeats; ++repeat) {
        turn(turned_.data(), 3 * size_t(kSide), source_.data(), kSide, kSide);
      }
    };
    run();
    double best = Time(run);
    for (int attempt = 1; attempt < kAttempts; ++attempt) best = std::min(best, Time(run));
    constexpr double kBlocks = double(kSide / kBlockSide) * double(kSide / kBlockSide) * kRepeats;
    return best / kBlocks * 1e9;
  }

 private:
  // 12 KB each way.
  static constexpr int32_t kSide = 64;
  static constexpr int32_t kBlockSide = 16;
  static constexpr size_t kBytes = 3 * size_t(kSide) * size_t(kSide);
  static constexpr int kRepeats = 40;
  static constexpr int kAttempts = 5;

  std::vector<uint8_t> source_;
  std::vector<uint8_t> turned_;
};

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_CORE_PROBE_H
