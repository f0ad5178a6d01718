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
// 3840 x 2160 window a 1:1 pass within 2 memcpys of the window's bytes and a full-HD picture
// shown fullscreen within 1.5 of that 1:1 pass. Run it pinned to one core, with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a shared machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "compose/dest_rect.h"
#include "compose/drawing/soft/dib/dib_rows.h"
#include "frames/clock.h"
#include "frames/render_frame.h"
#include "noise.h"
#include "offscreen_state.h"
#include "state/root_view_state.h"
#include "support/allocation_counter.h"
#include "views/view_registry.h"

#ifdef AVROOTVIEW_WITH_LIBYUV
#include <libyuv.h>
#endif
#ifdef AVROOTVIEW_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace korvane::av::bench {
namespace {

constexpr COLORREF kBackground = RGB(16, 16, 16);

struct PassCase {
  const char* name;
  int32_t windowWidth;
  int32_t windowHeight;
  // The frames the host hands over, before turning.
  int32_t frameWidth;
  int32_t frameHeight;
  int32_t rotate;
  // 1: one fullscreen view; 3: a 3 x 3 grid of views that fill the window.
  int32_t grid;

  size_t WindowBytes() const { return 4 * size_t(windowWidth) * size_t(windowHeight); }
};

const PassCase kCases[] = {
    {"1920x1080_into_640x360", 640, 360, 1920, 1080, ROTATE_0, 1},
    {"1920x1080_into_1280x720", 1280, 720, 1920, 1080, ROTATE_0, 1},
    {"640x360_into_1920x1080", 1920, 1080, 640, 360, ROTATE_0, 1},
    {"1280x720_into_1920x1080", 1920, 1080, 1280, 720, ROTATE_0, 1},
    {"grid_9x1920x1080_at_640x360", 1920, 1080, 1920, 1080, ROTATE_0, 3},
    {"4k_window/3840x2160_1to1", 3840, 2160, 3840, 2160, ROTATE_0, 1},
    {"4k_window/1920x1080_fullscreen", 3840, 2160, 1920, 1080, ROTATE_0, 1},
    {"4k_window/3840x2160_turned", 3840, 2160, 3840, 2160, ROTATE_90, 1},
};
const PassCase& k4kOneToOne = kCases[5];
const PassCase& k4kFullHd = kCases[6];

// A root view's state over an off-screen window, its views declared and each holding the
// picture that RenderFrame made of a frame of noise.
class Scene {
 public:
  explicit Scene(const PassCase& c)
      : offscreen_(c.windowWidth, c.windowHeight, kBackground),
        frame_(Noise(3 * size_t(c.frameWidth) * size_t(c.frameHeight))) {
    const uint32_t cellWidth = uint32_t(c.windowWidth / c.grid);
    const uint32_t cellHeight = uint32_t(c.windowHeight / c.grid);
    for (int32_t cell = 0; cell < c.grid * c.grid; ++cell) {
      const std::string identifier = "view" + std::to_string(cell);
      const ViewLayout layout{VIEW_MODE_STRETCH,
                              c.grid == 1,
                              int32_t(uint32_t(cell % c.grid) * cellWidth),
                              int32_t(uint32_t(cell / c.grid) * cellHeight),
                              cellWidth,
                              cellHeight,
                              uint32_t(cell)};
      SetView(state_, identifier, 0, &layout);
      const VideoFrame frame{
          identifier, FRAME_FORMAT_RGB24,      c.frameWidth, c.frameHeight, {}, c.rotate,
          0,          uint32_t(frame_.size()), frame_.data()};
      // As if a composition had just happened: the frame is stored and the throttle skips.
      state_.lastComposeMs = NowMilliseconds(*state_.layer);
      RenderFrame(state_, &frame);
    }
    EnsureBackBuffer(state_);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Compose() { RedrawViews(state_); }

  const std::vector<ViewEntry>& Views() const { return state_.views; }

  RECT Client() const { return RECT{0, 0, state_.clientWidth, state_.clientHeight}; }

 private:
  OffscreenState offscreen_;
  RootViewState& state_ = offscreen_.state;
  std::vector<uint8_t> frame_;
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

// A peer's 32-bit back buffer and window, and where each view's picture lands.
struct PeerTarget {
  explicit PeerTarget(const Scene& scene, const PassCase& c)
      : width(c.windowWidth),
        height(c.windowHeight),
        back(c.WindowBytes()),
        window(c.WindowBytes()) {
    for (const ViewEntry& view : scene.Views()) {
      rects.push_back(ComputeDestRect(scene.Client(), view));
    }
  }

  uint8_t* At(const RECT& rect) {
    return back.data() + 4 * (size_t(rect.top) * size_t(width) + size_t(rect.left));
  }
  int32_t Stride() const { return 4 * width; }

  int32_t width;
  int32_t height;
  std::vector<uint8_t> back;
  std::vector<uint8_t> window;
  std::vector<RECT> rects;
};

// A view's picture as the peers read it.
struct Picture {
  explicit Picture(const ViewEntry& view)
      : bits(view.pixels.data()),
        width(int32_t(view.frameWidth)),
        height(int32_t(view.frameHeight)),
        stride(int32_t(view.pixels.size() / view.frameHeight)) {}

  bool Fills(const RECT& rect) const {
    return RectWidth(rect) == width && RectHeight(rect) == height;
  }
  bool Shrinks(const RECT& rect) const {
    return RectWidth(rect) < width || RectHeight(rect) < height;
  }

  const uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t stride;
};

#ifdef AVROOTVIEW_WITH_LIBYUV
void Libyuv(benchmark::State& state, const PassCase& c) {
  Scene scene(c);
  PeerTarget target(scene, c);
  std::vector<Picture> pictures(scene.Views().begin(), scene.Views().end());
  // Each picture made 32-bit before it is scaled; the buffers are the pass's own, made once.
  std::vector<std::vector<uint8_t>> converted;
  for (const Picture& picture : pictures) {
    converted.emplace_back(4 * size_t(picture.width) * size_t(picture.height));
  }
  const uint32_t background = 0xFF000000u | uint32_t(GetRValue(kBackground)) << 16 |
                              uint32_t(GetGValue(kBackground)) << 8 | GetBValue(kBackground);
  for (auto _ : state) {
    libyuv::ARGBRect(target.back.data(), target.Stride(), 0, 0, target.width, target.height,
                     background);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const Picture& picture = pictures[i];
      const RECT& rect = target.rects[i];
      if (picture.Fills(rect)) {
        libyuv::RGB24ToARGB(picture.bits, picture.stride, target.At(rect), target.Stride(),
                            picture.width, picture.height);
        continue;
      }
      libyuv::RGB24ToARGB(picture.bits, picture.stride, converted[i].data(), 4 * picture.width,
                          picture.width, picture.height);
      libyuv::ARGBScale(converted[i].data(), 4 * picture.width, picture.width, picture.height,
                        target.At(rect), target.Stride(), RectWidth(rect), RectHeight(rect),
                        picture.Shrinks(rect) ? libyuv::kFilterBox : libyuv::kFilterBilinear);
    }
    libyuv::ARGBCopy(target.back.data(), target.Stride(), target.window.data(), target.Stride(),
                     target.width, target.height);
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
    std::printf("  4k window: 1:1 pass / memcpy of the window = %4.2f  [target <= 2: %s]\n",
                toMemcpy, Verdict(toMemcpy <= 2));
  }
  const double fullHd = reporter.Seconds(Key(k4kFullHd, "ours")) / oneToOne;
  if (!std::isnan(fullHd)) {
    std::printf("  4k window: full HD fullscreen / 1:1 pass    = %4.2f  [target <= 1.5: %s]\n",
                fullHd, Verdict(fullHd <= 1.5));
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
