// The soak: 16 views, each fed its own stream of frames whose sizes and turns change, 100,000
// frames in all (AVROOTVIEW_SOAK_FRAMES sets another count, for slow runs such as Valgrind's).
// Every 300 frames the window takes another size, every 1000 a view is removed and declared
// again, every 5000 the root view lets go of its drawing objects and is attached again,
// alternately to its window and to a new one. Every 9000 frames all views are removed and the
// heap is measured at that quiet point.
//
// At the end: only the back buffer's three drawing objects live, the heap at the quiet points
// has not grown since warm-up, and the window shows every view's last picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compose/drawing/soft/objects/live_objects.h"
#include "heap_bytes.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"
#include "support/test_window.h"
#include "view_list_checks.h"

namespace korvane::av::testing {
namespace {

constexpr int kViews = 16;
constexpr int kDefaultFrames = 100000;
constexpr int kResizeEvery = 300;
constexpr int kRedeclareEvery = 1000;
constexpr int kReattachEvery = 5000;
// Five rounds of the window sizes, so every quiet point finds the window at the same size.
constexpr int kQuietEvery = 9000;
// Quiet points before this many frames still see buffers and tables grow to their full size.
constexpr int kWarmUpFrames = 2 * kQuietEvery;
// What the allocator may add or drop in rounding blocks that move between its heap and
// mappings of their own.
constexpr size_t kHeapSlack = 64 * 1024;
// Frames come every 8 ms, so about every fifth one composes.
constexpr int64_t kFrameMilliseconds = 8;

struct Size {
  int32_t width;
  int32_t height;
};

const Size kWindowSizes[] = {{320, 240}, {400, 300}, {1, 1}, {161, 97}, {333, 197}, {0, 0}};
const Size kFrameSizes[] = {{64, 48}, {1, 1}, {17, 9}, {96, 54}, {33, 65}, {2, 3}, {80, 60}};
constexpr int kFinalWindow = 0;
constexpr Size kFinalFrame = {32, 24};

int SoakFrames() {
  const char* frames = std::getenv("AVROOTVIEW_SOAK_FRAMES");
  return frames != nullptr ? std::atoi(frames) : kDefaultFrames;
}

std::string KeyOf(int view) { return "soak view " + std::to_string(view); }
int32_t TypeOf(int view) { return view % 3 - 1; }

// Views 0 to 14 in a grid, in cells that do not overlap; view 15 fullscreen beneath them.
ViewLayout LayoutOf(int view) {
  if (view == kViews - 1) return {VIEW_MODE_STRETCH, true, 0, 0, 0, 0, 0};
  return {view % 2 != 0 ? VIEW_MODE_FIT : VIEW_MODE_STRETCH,
          false,
          8 + view % 4 * 76,
          8 + view / 4 * 56,
          68,
          48,
          static_cast<uint32_t>(1 + view % 5)};
}

// A point that only `view` covers once the window has its final size.
POINT PointOf(int view) {
  if (view == kViews - 1) return {316, 236};
  const ViewLayout layout = LayoutOf(view);
  return {layout.x + 34, layout.y + 24};
}

// Pictures are of one colour: however a view scales it, the colour stays exact.
COLORREF ColorOf(int view, int frame) {
  return RGB(8 + 15 * view, (frame * 37) & 0xFF, 0xC0 ^ (frame & 0x3F));
}

class Soak {
 public:
  Soak()
      : window_(std::make_unique<TestWindow>(kWindowSizes[0].width, kWindowSizes[0].height)),
        rootView_(new GDIVideoRootView(layer_)) {
    layer_.SetMilliseconds(0);
    rootView_->SetBackgroundColor(RGB(0x10, 0x20, 0x30));
    rootView_->Init(window_->Handle());
    DeclareAll();
  }

  ~Soak() {
    rootView_->Uninit();
    rootView_->Release();
  }

  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  void Run(int frames) {
    for (int n = 0; n < frames; ++n) {
      if (n > 0) Maintain(n);
      Feed(n % kViews, ColorOf(n % kViews, n / kViews), NextSize(n), (n / kViews + n) % 4);
    }
  }

  // One frame of its final picture for every view at the final window size, each composed.
  void Finish() {
    window_->Resize(kWindowSizes[kFinalWindow].width, kWindowSizes[kFinalWindow].height);
    for (int view = 0; view < kViews; ++view) {
      Feed(view, ColorOf(view, -1), kFinalFrame, ROTATE_0, 40);
    }
  }

  RootViewState& State() { return rootView_->State(); }
  AVVideoRootView& Host() { return *rootView_; }
  TestWindow& Window() { return *window_; }
  const std::vector<size_t>& QuietHeap() const { return quietHeap_; }
  int Compositions() const { return compositions_; }

 private:
  void DeclareAll() {
    for (int view = 0; view < kViews; ++view) {
      const ViewLayout layout = LayoutOf(view);
      rootView_->SetView(KeyOf(view), TypeOf(view), &layout, false);
    }
  }

  void Maintain(int n) {
    if (n % kQuietEvery == 0) {
      rootView_->RemoveAllViews(true);
      quietHeap_.push_back(HeapBytesInUse());
      DeclareAll();
    }
    if (n % kResizeEvery == 0) {
      const Size size = kWindowSizes[(n / kResizeEvery) % std::size(kWindowSizes)];
      window_->Resize(size.width, size.height);
    }
    if (n % kRedeclareEvery == 0) {
      const int view = (n / kRedeclareEvery) % kViews;
      const ViewLayout layout = LayoutOf(view);
      rootView_->RemoveView(KeyOf(view), TypeOf(view), view % 2 != 0);
      rootView_->SetView(KeyOf(view), TypeOf(view), &layout, view % 2 == 0);
    }
    if (n % kReattachEvery == 0) {
      rootView_->Uninit();
      if (n / kReattachEvery % 2 == 0) {
        window_ = std::make_unique<TestWindow>(window_->Width(), window_->Height());
      }
      rootView_->Init(window_->Handle());
    }
  }

  // Each view's stream moves through the sizes on its own, every fifth of its frames.
  static Size NextSize(int n) {
    const int view = n % kViews;
    return kFrameSizes[(n / kViews / 5 + view) % std::size(kFrameSizes)];
  }

  void Feed(int view, COLORREF color, Size size, int32_t rotate,
            int64_t milliseconds = kFrameMilliseconds) {
    std::vector<uint8_t>& pixels = pixels_[view];
    pixels.resize(3 * static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    for (size_t at = 0; at < pixels.size(); at += 3) {
      pixels[at] = GetBValue(color);
      pixels[at + 1] = GetGValue(color);
      pixels[at + 2] = GetRValue(color);
    }
    const VideoFrame frame{KeyOf(view), FRAME_FORMAT_RGB24, size.width,   size.height, {},
                           rotate,      TypeOf(view),       static_cast<uint32_t>(pixels.size()),
                           pixels.data()};
    clockMs_ += milliseconds;
    layer_.SetMilliseconds(clockMs_);
    rootView_->RenderFrame(&frame);
    for (const RecordedCall& call : layer_.Calls()) compositions_ += call.name == "BitBlt";
    // The log would grow with every frame; the soak watches the heap.
    layer_.ClearCalls();
  }

  RecordingLayer layer_;
  std::unique_ptr<TestWindow> window_;
  GDIVideoRootView* rootView_;
  std::vector<uint8_t> pixels_[kViews];
  int64_t clockMs_ = 0;
  int compositions_ = 0;
  std::vector<size_t> quietHeap_;
};

TEST(Soak, ManyFramesLeaveOneBackBufferAFlatHeapAndTheLastPictures) {
  const int frames = SoakFrames();
  const size_t objectsBefore = drawing::soft::LiveObjectCount();
  const size_t residentBefore = ResidentBytes();
  Soak soak;
  soak.Run(frames);
  soak.Finish();

  EXPECT_FALSE(fuzzing::CheckViewList(soak.State().views).has_value());
  const size_t live = drawing::soft::LiveObjectCount() - objectsBefore;
  EXPECT_EQ(live, 3u) << "a brush, a memory context and a bitmap";

  const std::vector<COLORREF> shown = soak.Window().ReadPixels();
  for (int view = 0; view < kViews; ++view) {
    const POINT point = PointOf(view);
    EXPECT_EQ(shown[static_cast<size_t>(point.y * soak.Window().Width() + point.x)],
              ColorOf(view, -1))
        << "view " << view;
  }

  const std::vector<size_t>& heap = soak.QuietHeap();
  const size_t warm = kWarmUpFrames / kQuietEvery - 1;
  std::printf("soak: %d frames, %d compositions, %zu drawing objects live at the end\n", frames,
              soak.Compositions(), live);
  std::printf("soak: resident %zu KiB before, %zu KiB at the end\n", residentBefore / 1024,
              ResidentBytes() / 1024);
  if (heap.size() > warm + 1) {
    const auto [low, high] = std::minmax_element(heap.begin() + warm, heap.end());
    std::printf("soak: heap at quiet points after warm-up: %zu bytes first, %zu last, "
                "%zu to %zu\n",
                heap[warm], heap.back(), *low, *high);
    EXPECT_LE(*high - *low, kHeapSlack);
  } else {
    std::printf("soak: too few frames for the heap to be compared after warm-up\n");
  }

  soak.Host().Uninit();
  EXPECT_EQ(drawing::soft::LiveObjectCount(), objectsBefore);
}

}  // namespace
}  // namespace korvane::av::testing
