// Many views: finding a frame's view, and one composition pass, at 10, 1,000 and 10,000 views
// on a 1280 x 720 off-screen window. Composition runs twice: with every view holding a small
// picture (16 x 9, drawn into a 32 x 18 cell), and with ten views holding one and the rest
// none. After the table the program prints the per-view costs of this one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratios.h"
#include "compose/compose_views.h"
#include "frames/clock.h"
#include "korvane/av/host_window.h"
#include "rootview/gdi_video_root_view.h"
#include "views/view_registry.h"

namespace korvane::av::bench {
namespace {

constexpr int32_t kWindowWidth = 1280, kWindowHeight = 720;
constexpr int32_t kCellWidth = 32, kCellHeight = 18;
constexpr int32_t kPictureWidth = 16, kPictureHeight = 9;

std::string Key(int64_t view) { return "participant " + std::to_string(view); }

// A root view with `views` views in a grid of cells that wraps over the window, `pictured`
// of them (spread over the list) holding a picture.
class ManyViews {
 public:
  ManyViews(int64_t views, int64_t pictured)
      : window_(AVAPI_CreateOffscreenWindow(kWindowWidth, kWindowHeight)),
        view_(static_cast<GDIVideoRootView*>(AVVideoRootView::CreateInstance())),
        pixels_(size_t{kPictureWidth} * kPictureHeight * 3, 0x80) {
    view_->Init(window_);
    constexpr int64_t kColumns = kWindowWidth / kCellWidth, kRows = kWindowHeight / kCellHeight;
    for (int64_t i = 0; i < views; ++i) {
      const int64_t cell = i % (kColumns * kRows);
      const ViewLayout layout{VIEW_MODE_STRETCH, false, static_cast<int32_t>(cell % kColumns * kCellWidth),
                              static_cast<int32_t>(cell / kColumns * kCellHeight), kCellWidth,
                              kCellHeight, static_cast<uint32_t>(i)};
      view_->SetView(Key(i), 0, &layout, false);
    }
    const int64_t step = pictured > 0 ? views / pictured : views + 1;
    for (int64_t i = 0; i < views; i += step) {
      const VideoFrame frame = Frame(Key(i));
      view_->RenderFrame(&frame);
    }
    State().lastComposeMs = 0;
  }
  ~ManyViews() {
    view_->Release();
    AVAPI_DestroyOffscreenWindow(window_);
  }
  ManyViews(const ManyViews&) = delete;
  ManyViews& operator=(const ManyViews&) = delete;

  RootViewState& State() { return view_->State(); }
  AVVideoRootView& View() { return *view_; }

  VideoFrame Frame(const std::string& key) const {
    return VideoFrame{key,      FRAME_FORMAT_RGB24, kPictureWidth, kPictureHeight,
                      {},       ROTATE_0,           0,             static_cast<uint32_t>(pixels_.size()),
                      pixels_.data()};
  }

 private:
  const HWND window_;
  GDIVideoRootView* const view_;
  std::vector<uint8_t> pixels_;
};

// A frame to a view among `views`, inside the throttle's interval: the lookup, the copy of a
// small picture, and no composition.
void BM_FrameLookup(benchmark::State& state) {
  const int64_t views = state.range(0);
  ManyViews scene(views, 0);
  // Frames to views spread over the list, so that no one place is favoured.
  std::vector<VideoFrame> frames;
  for (int64_t i = 0; i < 64; ++i) frames.push_back(scene.Frame(Key(i * views / 64)));
  RootViewState& root = scene.State();
  size_t next = 0;
  for (auto _ : state) {
    // As if a composition had just run, so that the frame falls inside its interval.
    root.lastComposeMs = NowMilliseconds(*root.layer);
    scene.View().RenderFrame(&frames[next]);
    next = (next + 1) % frames.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// One composition pass over every view.
void BM_Compose(benchmark::State& state, bool everyViewPictured) {
  const int64_t views = state.range(0);
  ManyViews scene(views, everyViewPictured ? views : 10);
  RootViewState& root = scene.State();
  RedrawViews(root);
  for (auto _ : state) {
    RedrawViews(root);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * views);
}

const int64_t kViewCounts[] = {10, 1000, 10000};

std::string Name(const char* what, int64_t views) {
  return std::string(what) + "/" + std::to_string(views);
}

void PrintPerView(const RatioReporter& reporter) {
  std::printf("\nThis run:\n");
  for (const char* what : {"frame_lookup", "compose_every_view_pictured", "compose_ten_pictured"}) {
    for (const int64_t views : kViewCounts) {
      const double seconds = reporter.Seconds(Name(what, views));
      const bool perFrame = std::string(what) == "frame_lookup";
      std::printf("  %-28s %6lld views: %9.3f us a %s", what, static_cast<long long>(views),
                  seconds * 1e6, perFrame ? "frame" : "pass");
      if (!perFrame) std::printf(", %7.1f ns a view", seconds * 1e9 / double(views));
      std::printf("\n");
    }
  }
  std::printf("  frame lookup at 10,000 views / at 10 = %.2f [target about 1]\n",
              Ratio(reporter, Name("frame_lookup", 10000), Name("frame_lookup", 10)));
}

}  // namespace
}  // namespace korvane::av::bench

int main(int argc, char** argv) {
  using namespace korvane::av::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const int64_t views : kViewCounts) {
    benchmark::RegisterBenchmark(Name("frame_lookup", views).c_str(), BM_FrameLookup)
        ->Arg(views)
        ->UseRealTime();
    benchmark::RegisterBenchmark(Name("compose_every_view_pictured", views).c_str(), BM_Compose,
                                 true)
        ->Arg(views)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Name("compose_ten_pictured", views).c_str(), BM_Compose, false)
        ->Arg(views)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
  }
  RunAndReport(PrintPerView);
  return 0;
}
