// RenderFrame's ingestion at video sizes, for each rotation, single-threaded: the frame is
// stored and the throttle skips, as it does for every frame that follows a composition within
// 33 ms. Each case reports GB/s of frame data beside a memcpy of the same bytes and, where
// OpenCV is built in, beside cv::rotate of the same 24-bit picture. Frames also count the heap
// allocations they make; a stream of one size should make none after the first frame. After the
// table the program prints the ratios of this one run, from the fastest repetition of each case:
// run it with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a shared
// machine. These are figures of warm loops; bench_goals measures the turns' goals as a host does,
// side by side in fresh processes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "frames/rotate.h"
#include "ingestion.h"
#include "noise.h"
#include "support/allocation_counter.h"

#ifdef AVROOTVIEW_WITH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using namespace korvane::av;
using bench::Noise;
using bench::Verdict;

using Size = bench::FrameSize;
using bench::kFrameSizes;
using bench::kRotationNames;

// Runs `body` as the benchmark loop over frames of `bytes`.
template <typename Body>
void Measure(benchmark::State& state, uint32_t bytes, Body body) {
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void IngestFrames(benchmark::State& state, const Size& size, int32_t rotate) {
  bench::Ingestion ingestion(size, rotate);
  ingestion.Render();
  // Counted around each frame alone: the benchmark's own loop may allocate.
  size_t allocations = 0;
  Measure(state, size.Bytes(), [&] {
    const testing::AllocationCount count;
    ingestion.Render();
    allocations += count.Allocations();
  });
  state.counters["allocs/frame"] = static_cast<double>(allocations) / state.iterations();
}

#ifdef AVROOTVIEW_WITH_OPENCV
const int kOpenCvRotations[] = {0, cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                cv::ROTATE_90_COUNTERCLOCKWISE};

void OpenCvRotate(benchmark::State& state, const Size& size, int32_t rotate) {
  std::vector<uint8_t> pixels = Noise(size.Bytes());
  const cv::Mat src(size.height, size.width, CV_8UC3, pixels.data());
  cv::Mat dest;
  Measure(state, size.Bytes(), [&] {
    cv::rotate(src, dest, kOpenCvRotations[rotate]);
    benchmark::DoNotOptimize(dest.data);
  });
}
#endif

std::string Key(const Size& size, const char* what) { return std::string(size.name) + "/" + what; }

std::string Key(const Size& size, const char* what, int32_t rotate) {
  return Key(size, what) + "/" + kRotationNames[rotate];
}

// The most each turn may take, as a multiple of a memcpy of the frame.
const double kMemcpyTargets[] = {1.3, 2, 1.5, 2};

void PrintRatios(const bench::RatioReporter& reporter) {
  std::printf("\nRatios of this run (time over time, same frame):\n");
  for (const Size& size : kFrameSizes) {
    for (int32_t rotate = ROTATE_0; rotate <= ROTATE_270; ++rotate) {
      const double toMemcpy =
          Ratio(reporter, Key(size, "render_frame", rotate), Key(size, "memcpy"));
      if (std::isnan(toMemcpy)) continue;
      std::printf("  %-10s render_frame/%-10s / memcpy = %4.2f  [target <= %.1f: %s]\n", size.name,
                  kRotationNames[rotate], toMemcpy, kMemcpyTargets[rotate],
                  Verdict(toMemcpy <= kMemcpyTargets[rotate]));
    }
#ifdef AVROOTVIEW_WITH_OPENCV
    for (int32_t rotate = ROTATE_90; rotate <= ROTATE_270; ++rotate) {
      const double peer =
          Ratio(reporter, Key(size, "cv_rotate", rotate), Key(size, "render_frame", rotate));
      if (std::isnan(peer)) continue;
      std::printf("  %-10s cv_rotate / render_frame, %-10s = %4.2f  [target >= 2: %s]\n", size.name,
                  kRotationNames[rotate], peer, Verdict(peer >= 2));
    }
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef AVROOTVIEW_WITH_OPENCV
  cv::setNumThreads(1);
#endif
  for (const Size& size : kFrameSizes) {
    for (int32_t rotate = ROTATE_0; rotate <= ROTATE_270; ++rotate) {
      const std::string key = Key(size, "render_frame", rotate);
      benchmark::RegisterBenchmark(key.c_str(), IngestFrames, size, rotate);
    }
    const std::string memcpyKey = Key(size, "memcpy");
    benchmark::RegisterBenchmark(memcpyKey.c_str(), bench::RunMemcpyBaseline, size.Bytes());
#ifdef AVROOTVIEW_WITH_OPENCV
    for (int32_t rotate = ROTATE_90; rotate <= ROTATE_270; ++rotate) {
      const std::string key = Key(size, "cv_rotate", rotate);
      benchmark::RegisterBenchmark(key.c_str(), OpenCvRotate, size, rotate);
    }
#endif
  }
  std::printf("Turning kernels: %s\n", AvailableRotationKernels().back()->name);
  bench::RunAndReport(PrintRatios);
  return 0;
}
