// One composition pass over a full-HD window: a 3 x 3 grid of 640 x 360 views in fit mode and a
// 320 x 180 overlay on top. Once with pictures the size of their rectangles, once with 1280 x
// 720 pictures scaled down, beside a memcpy of the bytes that a pass writes. After the table the
// program prints the ratios of this one run and each pass's share of a 33 ms frame interval.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bench_ratios.h"
#include "offscreen_state.h"
#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "support/test_views.h"
#include "state/root_view_state.h"

namespace korvane::av::bench {
namespace {

constexpr int32_t kWindowWidth = 1920;
constexpr int32_t kWindowHeight = 1080;
constexpr uint32_t kCellWidth = 640;
constexpr uint32_t kCellHeight = 360;
constexpr uint32_t kOverlayWidth = 320;
constexpr uint32_t kOverlayHeight = 180;

// What a pass writes, 4 bytes a pixel: the fill, every view's pixels, the copy to the window.
constexpr size_t kBytesWritten =
    4 * (2 * size_t{kWindowWidth} * kWindowHeight + 9 * size_t{kCellWidth} * kCellHeight +
         size_t{kOverlayWidth} * kOverlayHeight);

// A root view's state with the scene's views, each holding a picture of the given size (0 for
// the size of its rectangle), its back buffer built for an off-screen full-HD window.
class Scene {
 public:
  Scene(uint32_t pictureWidth, uint32_t pictureHeight)
      : offscreen_(kWindowWidth, kWindowHeight, RGB(16, 16, 16)) {
    for (uint32_t cell = 0; cell < 9; ++cell) {
      Add(static_cast<int32_t>(cell % 3 * kCellWidth), static_cast<int32_t>(cell / 3 * kCellHeight),
          kCellWidth, kCellHeight, pictureWidth, pictureHeight);
    }
    Add(kWindowWidth - static_cast<int32_t>(kOverlayWidth) - 20,
        kWindowHeight - static_cast<int32_t>(kOverlayHeight) - 20, kOverlayWidth, kOverlayHeight,
        pictureWidth, pictureHeight);
    EnsureBackBuffer(state_);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Compose() { RedrawViews(state_); }

 private:
  void Add(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t pictureWidth,
           uint32_t pictureHeight) {
    ViewEntry view = testing::TestView(VIEW_MODE_FIT, false, x, y, width, height);
    view.zOrder = static_cast<uint32_t>(state_.views.size());
    const auto seed = view.zOrder;
    testing::StoreTestPicture(
        view, pictureWidth != 0 ? pictureWidth : width, pictureHeight != 0 ? pictureHeight : height,
        [seed](uint32_t px, uint32_t py) { return testing::GradientColor(seed, px, py); });
    state_.views.push_back(std::move(view));
  }

  OffscreenState offscreen_;
  RootViewState& state_ = offscreen_.state;
};

void BM_Memcpy(benchmark::State& state) { RunMemcpyBaseline(state, kBytesWritten); }

void BM_Compose(benchmark::State& state, uint32_t pictureWidth, uint32_t pictureHeight) {
  Scene scene(pictureWidth, pictureHeight);
  scene.Compose();
  for (auto _ : state) {
    scene.Compose();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytesWritten));
}

const char kMemcpy[] = "memcpy_of_pass_bytes";
const char kSameSize[] = "compose/same_size";
const char kScaled[] = "compose/scaled_from_1280x720";

void PrintRatios(const RatioReporter& reporter) {
  const double memcpy = reporter.Seconds(kMemcpy);
  const double same = reporter.Seconds(kSameSize);
  const double scaled = reporter.Seconds(kScaled);
  const auto verdict = [](double ratio, double target) {
    return std::isnan(ratio) ? "not run" : Verdict(ratio <= target);
  };
  std::printf("\nThis run (%zu bytes written a pass):\n", kBytesWritten);
  PrintFrameShare(kSameSize, same, "pass");
  PrintFrameShare(kScaled, scaled, "pass");
  std::printf("  same size / memcpy   = %5.2f  [target <= 2: %s]\n", same / memcpy,
              verdict(same / memcpy, 2));
  std::printf("  scaled / same size   = %5.2f  [target <= 4: %s]\n", scaled / same,
              verdict(scaled / same, 4));
}

}  // namespace
}  // namespace korvane::av::bench

int main(int argc, char** argv) {
  using namespace korvane::av::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark(kMemcpy, BM_Memcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kSameSize, BM_Compose, 0u, 0u)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kScaled, BM_Compose, 1280u, 720u)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  RunAndReport(PrintRatios);
  return 0;
}
