// Pixels of noise for benchmarks: nothing in them that a fast path could exploit.
#ifndef AVROOTVIEW_BENCH_NOISE_H
#define AVROOTVIEW_BENCH_NOISE_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace korvane::av::bench {

// Pictures from different seeds differ throughout.
inline std::vector<uint8_t> Noise(size_t bytes, uint32_t seed = 7) {
  std::mt19937 engine(seed);
  std::vector<uint8_t> noise(bytes);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(engine());
  return noise;
}

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_NOISE_H
