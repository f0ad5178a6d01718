// The software layer's StretchDIBits at video sizes, in HALFTONE, single-threaded. Each case
// reports output Mpix/s beside a memcpy of the output bytes and, where OpenCV is built in,
// beside cv::resize of the same 24-bit picture (INTER_AREA to shrink, INTER_LINEAR to enlarge)
// followed by cv::cvtColor to BGRA. After the table it prints the ratios of this one run, and
// before it how far the shrunk pictures lie from OpenCV's area average on noise: the program
// exits with 1 when the mean difference is above 1 a channel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compose/drawing/soft/dib/dib_transfer.h"
#include "noise.h"
#include "support/bgr24_bitmap.h"

#ifdef AVROOTVIEW_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using korvane::av::bench::Noise;
using korvane::av::drawing::soft::Surface;
using korvane::av::drawing::soft::TransferDib;
using korvane::av::testing::Bgr24Stride;
using korvane::av::testing::TopDownBgr24Info;

struct Case {
  const char* name;
  int srcWidth, srcHeight, destWidth, destHeight;

  bool Copies() const { return srcWidth == destWidth && srcHeight == destHeight; }
  bool Shrinks() const { return destWidth < srcWidth; }
  size_t OutputBytes() const { return 4 * size_t(destWidth) * size_t(destHeight); }
};

const Case kCases[] = {
    {"copy_1280x720", 1280, 720, 1280, 720},
    {"copy_1920x1080", 1920, 1080, 1920, 1080},
    {"shrink_1920x1080_to_640x360", 1920, 1080, 640, 360},
    {"shrink_1920x1080_to_1280x720", 1920, 1080, 1280, 720},
    {"enlarge_640x360_to_1920x1080", 640, 360, 1920, 1080},
};

// A top-down picture of noise and the surface it is drawn into.
struct Scene {
  explicit Scene(const Case& c)
      : c(c),
        stride(Bgr24Stride(c.srcWidth)),
        picture(Noise(stride * size_t(c.srcHeight))),
        output(c.OutputBytes()) {
    info = TopDownBgr24Info(c.srcWidth, c.srcHeight);
  }

  int Draw() {
    const Surface surface{output.data(), c.destWidth, c.destHeight, 4 * size_t(c.destWidth)};
    return TransferDib(surface, 0, 0, c.destWidth, c.destHeight, 0, 0, c.srcWidth, c.srcHeight,
                       picture.data(), &info, HALFTONE);
  }

  const Case& c;
  size_t stride;
  std::vector<uint8_t> picture;
  BITMAPINFO info{};
  std::vector<uint8_t> output;
};

void CountOutput(benchmark::State& state, const Case& c) {
  const double pixels = double(c.destWidth) * c.destHeight;
  state.SetItemsProcessed(int64_t(state.iterations() * pixels));
  state.counters["Mpix/s"] =
      benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void StretchDibits(benchmark::State& state, const Case& c) {
  Scene scene(c);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.Draw());
    benchmark::ClobberMemory();
  }
  CountOutput(state, c);
}

void Memcpy(benchmark::State& state, const Case& c) {
  std::vector<uint8_t> from(c.OutputBytes(), 1), to(c.OutputBytes());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  CountOutput(state, c);
}

#ifdef AVROOTVIEW_WITH_OPENCV
// The peer's way from the same 24-bit picture to a 32-bit one of the destination size.
void OpenCvDraw(Scene& scene, cv::Mat& scaled, cv::Mat& out) {
  const Case& c = scene.c;
  const cv::Mat src(c.srcHeight, c.srcWidth, CV_8UC3, scene.picture.data(), scene.stride);
  if (c.Copies()) {
    cv::cvtColor(src, out, cv::COLOR_BGR2BGRA);
    return;
  }
  cv::resize(src, scaled, cv::Size(c.destWidth, c.destHeight), 0, 0,
             c.Shrinks() ? cv::INTER_AREA : cv::INTER_LINEAR);
  cv::cvtColor(scaled, out, cv::COLOR_BGR2BGRA);
}

void OpenCv(benchmark::State& state, const Case& c) {
  Scene scene(c);
  cv::Mat scaled, out;
  for (auto _ : state) {
    OpenCvDraw(scene, scaled, out);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
  CountOutput(state, c);
}

struct Difference {
  double mean;  // a channel
  int largest;
};

// How far our drawing lies from the peer's, on noise.
Difference DifferenceFromOpenCv(const Case& c) {
  Scene scene(c);
  scene.Draw();
  cv::Mat scaled, out;
  OpenCvDraw(scene, scaled, out);
  double sum = 0;
  int largest = 0;
  for (int y = 0; y < c.destHeight; ++y) {
    const uint8_t* ours = scene.output.data() + 4 * size_t(y) * size_t(c.destWidth);
    const uint8_t* theirs = out.ptr<uint8_t>(y);
    for (int i = 0; i < 4 * c.destWidth; ++i) {
      if (i % 4 == 3) continue;
      const int difference = std::abs(int(ours[i]) - int(theirs[i]));
      sum += difference;
      largest = std::max(largest, difference);
    }
  }
  return {sum / (3.0 * c.destWidth * c.destHeight), largest};
}
#endif

using korvane::av::bench::Ratio;
using korvane::av::bench::Verdict;

void PrintRatios(const korvane::av::bench::RatioReporter& reporter) {
  std::printf("\nRatios of this run (time over time, same output size):\n");
  for (const Case& c : kCases) {
    const std::string name = c.name;
    const double toMemcpy = Ratio(reporter, name + "/stretch_dibits", name + "/memcpy");
    if (std::isnan(toMemcpy)) continue;
    std::printf("  %-30s stretch_dibits / memcpy = %5.2f", c.name, toMemcpy);
    if (c.Copies()) std::printf("  [target <= 2: %s]", Verdict(toMemcpy <= 2));
#ifdef AVROOTVIEW_WITH_OPENCV
    const double peer = Ratio(reporter, name + "/opencv", name + "/stretch_dibits");
    if (!std::isnan(peer)) {
      std::printf("   opencv / stretch_dibits = %5.2f", peer);
      if (!c.Copies()) {
        const double target = c.Shrinks() ? 2 : 1;
        std::printf("  [target >= %.0f: %s]", target, Verdict(peer >= target));
      }
    }
#endif
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const Case& c : kCases) {
    const std::string name = c.name;
    benchmark::RegisterBenchmark((name + "/stretch_dibits").c_str(), StretchDibits, c);
    benchmark::RegisterBenchmark((name + "/memcpy").c_str(), Memcpy, c);
#ifdef AVROOTVIEW_WITH_OPENCV
    benchmark::RegisterBenchmark((name + "/opencv").c_str(), OpenCv, c);
#endif
  }

  bool accurate = true;
#ifdef AVROOTVIEW_WITH_OPENCV
  cv::setNumThreads(1);
  std::printf("Difference a channel from OpenCV on noise:\n");
  for (const Case& c : kCases) {
    if (c.Copies()) continue;
    const Difference difference = DifferenceFromOpenCv(c);
    const bool bounded = !c.Shrinks() || difference.mean <= 1.0;
    accurate = accurate && bounded;
    std::printf("  %-30s mean %.4f, largest %d (%s)", c.name, difference.mean, difference.largest,
                c.Shrinks() ? "INTER_AREA" : "INTER_LINEAR");
    if (c.Shrinks()) std::printf("  [mean <= 1: %s]", Verdict(bounded));
    std::printf("\n");
  }
  std::printf("\n");
#endif

  korvane::av::bench::RunAndReport(PrintRatios);
  return accurate ? 0 : 1;
}
