// Composition passes as a host causes them, single-threaded, each beside a memcpy of the window's
// bytes and, where they are installed, beside the same pass built from libyuv and from OpenCV:
// the background filled, every view's 24-bit picture made 32-bit and scaled into its rectangle of
// the back buffer, and the back buffer copied to the window. libyuv converts with RGB24ToARGB,
// scales with ARGBScale (box filter when the picture shrinks, bilinear when it grows), fills
// with ARGBRect and copies with ARGBCopy; OpenCV resizes with INTER_AREA or INTER_LINEAR,
// converts with cvtColor, fills with setTo and copies with copyTo. Neither peer is exact where
// we are (an exact area average when shrinking, within 1 of exact bilinear when enlarging).
//
// After the table the program prints the ratios of this one run, from the fastest repetition of
// each case, and whether each goal holds: every pass at least as fast as libyuv's, and in a
// 3840 x 2160 window a 1:1 pass within 1.6 memcpys of the window's bytes and a full-HD picture
// shown fullscreen within 1.3 of that 1:1 pass. These are figures of warm loops; bench_goals
// measures the goals as a host does, side by side in fresh processes. Run it pinned to one core,
// with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a shared machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compose/drawing/soft/dib/dib_rows.h"
#include "pass_scene.h"
#include "support/allocation_counter.h"
#ifdef AVROOTVIEW_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace korvane::av::bench {
namespace {

const PassCase kCases[] = {
    {"1920x1080_into_640x360", 640, 360, 1920, 1080, ROTATE_0, 1},
    {"1920x1080_into_1280x720", 1280, 720, 1920, 1080, ROTATE_0, 1},
    {"640x360_into_1920x1080", 1920, 1080, 640, 360, ROTATE_0, 1},
    {"1280x720_into_1920x1080", 1920, 1080, 1280, 720, ROTATE_0, 1},
    kGrid,
    k4kOneToOne,
    k4kFullHd,
    {"4k_window/3840x2160_turned", 3840, 2160, 3840, 2160, ROTATE_90, 1},
};

void CountPasses(benchmark::State& state, const PassCase& c) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.WindowBytes()));
}

void Ours(benchmark::State& state, const PassCase& c) {
  Scene scene(c);
  scene.Compose();
  // Counted around each pass alone: the benchmark's own loop may allocate.
  size_t allocations = 0;
  for (auto _ : state) {
    const testing::AllocationCount count;
    scene.Compose();
    allocations += count.Allocations();
    benchmark::ClobberMemory();
  }
  CountPasses(state, c);
  state.counters["allocs/pass"] = double(allocations) / double(state.iterations());
}

void Memcpy(benchmark::State& state, const PassCase& c) {
  RunMemcpyBaseline(state, c.WindowBytes());
}

#ifdef AVROOTVIEW_WITH_LIBYUV
void Libyuv(benchmark::State& state, const PassCase& c) {
  Scene scene(c);
  LibyuvPass pass(scene, c);
  for (auto _ : state) {
    pass.Run();
    benchmark::ClobberMemory();
  }
  CountPasses(state, c);
}
#endif

#ifdef AVROOTVIEW_WITH_OPENCV
void OpenCv(benchmark::State& state, const PassCase& c) {
  Scene scene(c);
  PeerTarget target(scene, c);
  cv::Mat back(target.height, target.width, CV_8UC4, target.back.data());
  cv::Mat window(target.height, target.width, CV_8UC4, target.window.data());
  std::vector<cv::Mat> scaled(scene.Views().size());
  const cv::Scalar background(GetBValue(kBackground), GetGValue(kBackground),
                              GetRValue(kBackground), 0);
  for (auto _ : state) {
    back.setTo(background);
    for (size_t i = 0; i < scene.Views().size(); ++i) {
      const Picture picture(scene.Views()[i]);
      const RECT& rect = target.rects[i];
      const cv::Mat src(picture.height, picture.width, CV_8UC3, const_cast<uint8_t*>(picture.bits),
                        size_t(picture.stride));
      cv::Mat into = back(cv::Rect(rect.left, rect.top, RectWidth(rect), RectHeight(rect)));
      if (picture.Fills(rect)) {
        cv::cvtColor(src, into, cv::COLOR_BGR2BGRA);
        continue;
      }
      cv::resize(src, scaled[i], into.size(), 0, 0,
                 picture.Shrinks(rect) ? cv::INTER_AREA : cv::INTER_LINEAR);
      cv::cvtColor(scaled[i], into, cv::COLOR_BGR2BGRA);
    }
    back.copyTo(window);
    benchmark::ClobberMemory();
  }
  CountPasses(state, c);
}
#endif

std::string Key(const PassCase& c, const char* what) { return std::string(c.name) + "/" + what; }

void PrintRatios(const RatioReporter& reporter) {
  std::printf("\nRatios of this run (time over time; memcpy copies the window's bytes once):\n");
  for (const PassCase& c : kCases) {
    const double ours = reporter.Seconds(Key(c, "ours"));
    if (std::isnan(ours)) continue;
    std::printf("  %-31s %7.3f ms, %5.2f memcpy", c.name, ours * 1e3,
                ours / reporter.Seconds(Key(c, "memcpy")));
    const double opencv = Ratio(reporter, Key(c, "ours"), Key(c, "opencv"));
    if (!std::isnan(opencv)) std::printf(", ours/opencv %4.2f", opencv);
    const double libyuv = Ratio(reporter, Key(c, "ours"), Key(c, "libyuv"));
    if (!std::isnan(libyuv)) {
      std::printf(", ours/libyuv %4.2f  [target <= 1: %s]", libyuv, Verdict(libyuv <= 1));
    }
    std::printf("\n");
  }
  const double oneToOne = reporter.Seconds(Key(k4kOneToOne, "ours"));
  const double toMemcpy = oneToOne / reporter.Seconds(Key(k4kOneToOne, "memcpy"));
  if (!std::isnan(toMemcpy)) {
    std::printf("  4k window: 1:1 pass / memcpy of the window = %4.2f  [target <= 1.6: %s]\n",
                toMemcpy, Verdict(toMemcpy <= 1.6));
  }
  const double fullHd = reporter.Seconds(Key(k4kFullHd, "ours")) / oneToOne;
  if (!std::isnan(fullHd)) {
    std::printf("  4k window: full HD fullscreen / 1:1 pass    = %4.2f  [target <= 1.3: %s]\n",
                fullHd, Verdict(fullHd <= 1.3));
  }
}

}  // namespace
}  // namespace korvane::av::bench

int main(int argc, char** argv) {
  using namespace korvane::av::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef AVROOTVIEW_WITH_OPENCV
  cv::setNumThreads(1);
#endif
  for (const PassCase& c : kCases) {
    const auto add = [&c](const char* what, void (*run)(benchmark::State&, const PassCase&)) {
      benchmark::RegisterBenchmark(Key(c, what).c_str(), run, c)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    };
    add("ours", Ours);
    add("memcpy", Memcpy);
#ifdef AVROOTVIEW_WITH_LIBYUV
    add("libyuv", Libyuv);
#endif
#ifdef AVROOTVIEW_WITH_OPENCV
    add("opencv", OpenCv);
#endif
  }
  std::printf("Row kernels: %s\n", korvane::av::drawing::soft::AvailableRowKernels().back()->name);
  RunAndReport(PrintRatios);
  return 0;
}
