// The reference that speed figures are read against: a memcpy of a number of bytes between two
// buffers of this process, both touched before any timing.
#ifndef AVROOTVIEW_BENCH_MEMCPY_BASELINE_H
#define AVROOTVIEW_BENCH_MEMCPY_BASELINE_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvane::av::bench {

class MemcpyBaseline {
 public:
  explicit MemcpyBaseline(size_t bytes) : from_(bytes, 1), to_(bytes, 0) {}
  void operator()() {
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<uint8_t> from_;
  std::vector<uint8_t> to_;
};

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_MEMCPY_BASELINE_H
