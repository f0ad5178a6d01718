// X11 windows under a real server (the suite's Xvfb): frames through a root view reach the
// window by either present path, resizing and destruction by the host are seen, and the host's
// own connection never hears of any of it.
#include "compose/drawing/soft/x11/x11_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compose/drawing/soft/x11/x11_connection.h"
#include "compose/drawing/soft/x11/x11_put_pieces.h"
#include "korvane/av/host_window.h"
#include "korvane/av/host_x11_window.h"
#include "rootview/gdi_video_root_view.h"
#include "soft_test_support.h"
#include "support/recording_layer.h"
#include "x11_host_server.h"
#include "x11_host_window.h"
#include "x11_private_server.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using av::testing::RecordingLayer;

constexpr COLORREF kHostBackground = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kViewBackground = RGB(0x0A, 0x14, 0x1E);

// System V shared memory segments mapped into this process.
int MappedSegments() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    count += line.find("/SYSV") != std::string::npos ? 1 : 0;
  }
  return count;
}

// Long enough for the suite's server, on a busy machine, to answer anything.
constexpr std::chrono::seconds kPatience{5};

X11Deadline Patiently() { return X11Clock::now() + kPatience; }

// Once the server has shown everything the module drew.
std::vector<COLORREF> Shown(const HostX11Window& window, HWND handle,
                            std::vector<uint8_t>* alpha = nullptr) {
  const auto attached = Attached(handle);
  EXPECT_TRUE(attached && attached->WaitUntilShown(Patiently()));
  return window.Read(alpha);
}

bool PresentsThroughSharedMemory(HWND handle) {
  const auto window = Attached(handle);
  return window && window->PresentsThroughSharedMemory();
}

// A host window attached to the module, detached again at the end.
struct AttachedWindow {
  AttachedWindow(int width, int height, std::optional<HostVisual> visual = std::nullopt)
      : host(width, height, kHostBackground, visual), handle(AVAPI_AttachX11Window(host.Id())) {}
  ~AttachedWindow() { AVAPI_DetachX11Window(handle); }
  AttachedWindow(const AttachedWindow&) = delete;
  AttachedWindow& operator=(const AttachedWindow&) = delete;

  HostX11Window host;
  const HWND handle;
};

// A root view over the platform's layer with a clock that the test moves, showing Pattern in
// one 1:1 view "cam" at (viewX, viewY) over kViewBackground.
class PatternViewer {
 public:
  static constexpr int32_t kViewX = 8, kViewY = 5, kViewWidth = 23, kViewHeight = 17;

  explicit PatternViewer(HWND window) : view_(new GDIVideoRootView(layer_)) {
    // The module caches the counter's frequency on first use: milliseconds throughout.
    layer_.SetMilliseconds(now_);
    initialised_ = view_->Init(window);
    view_->SetBackgroundColor(kViewBackground);
    const ViewLayout layout{VIEW_MODE_STRETCH, false, kViewX, kViewY, kViewWidth, kViewHeight, 0};
    view_->SetView("cam", 0, &layout, false);
    for (int y = 0; y < kViewHeight; ++y) {
      for (int x = 0; x < kViewWidth; ++x) {
        const COLORREF color = Pattern(x, y);
        pixels_.insert(pixels_.end(), {GetBValue(color), GetGValue(color), GetRValue(color)});
      }
    }
  }
  ~PatternViewer() { view_->Release(); }

  bool Initialised() const { return initialised_; }
  RecordingLayer& Layer() { return layer_; }

  // One frame, far enough after the last that the throttle lets it compose.
  void Frame() {
    now_ += 100;
    layer_.SetMilliseconds(now_);
    const VideoFrame frame{"cam",
                           FRAME_FORMAT_RGB24,
                           kViewWidth,
                           kViewHeight,
                           {},
                           ROTATE_0,
                           0,
                           static_cast<uint32_t>(pixels_.size()),
                           pixels_.data()};
    view_->RenderFrame(&frame);
  }

  // What the window should show at (x, y).
  static COLORREF Scene(int x, int y) {
    const bool inView =
        x >= kViewX && x < kViewX + kViewWidth && y >= kViewY && y < kViewY + kViewHeight;
    return inView ? Pattern(x - kViewX, y - kViewY) : kViewBackground;
  }

 private:
  RecordingLayer layer_;
  GDIVideoRootView* view_;
  std::vector<uint8_t> pixels_;
  int64_t now_ = 1000;
  bool initialised_ = false;
};

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "DISPLAY is not set: the X11 window tests need an X server";
    }
    ASSERT_TRUE(HostDisplayOpen()) << "no X server at DISPLAY=" << std::getenv("DISPLAY");
    hostErrors_ = HostErrorCount();
    segments_ = MappedSegments();
  }

  void TearDown() override {
    AllowX11SharedMemory(true);
    if (!HostDisplayOpen()) return;
    EXPECT_EQ(HostErrorCount(), hostErrors_) << "the host's connection saw X errors";
    EXPECT_EQ(MappedSegments(), segments_) << "shared memory left mapped";
  }

  int segments_ = 0;

 private:
  int hostErrors_ = 0;
};

// Every test of this suite runs once presenting through shared memory and once with plain
// image requests.
class X11PresentTest : public X11Test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (SharesMemory() && !HostHasExtension("MIT-SHM")) {
      GTEST_SKIP() << "the X server offers no MIT-SHM";
    }
    AllowX11SharedMemory(SharesMemory());
  }

  static bool SharesMemory() { return GetParam(); }
  // The segments a window that has presented holds at most: two, used in turn.
  static int WindowSegments() { return SharesMemory() ? 2 : 0; }
};

TEST_P(X11PresentTest, FramesShowInTheWindowAsComposed) {
  AttachedWindow window(61, 37);
  ASSERT_NE(window.handle, nullptr);
  {
    PatternViewer viewer(window.handle);
    ASSERT_TRUE(viewer.Initialised());
    viewer.Frame();
    EXPECT_TRUE(PixelsMatch(Shown(window.host, window.handle), 61, 37, PatternViewer::Scene));
    EXPECT_EQ(PresentsThroughSharedMemory(window.handle), SharesMemory());
    EXPECT_EQ(MappedSegments(), segments_ + WindowSegments() / 2) << "one frame, one segment";
  }
  EXPECT_TRUE(AVAPI_DetachX11Window(window.handle));
  EXPECT_FALSE(PlatformDrawingLayer().IsWindow(window.handle));
  EXPECT_FALSE(AVAPI_DetachX11Window(window.handle));
  // Detaching leaves the host's window, and what it shows, alone.
  EXPECT_TRUE(PixelsMatch(window.host.Read(), 61, 37, PatternViewer::Scene));
}

TEST_P(X11PresentTest, TheFrameAfterAResizeIsComposedForTheNewSize) {
  AttachedWindow window(40, 30);
  ASSERT_NE(window.handle, nullptr);
  PatternViewer viewer(window.handle);
  viewer.Frame();
  ASSERT_TRUE(PixelsMatch(Shown(window.host, window.handle), 40, 30, PatternViewer::Scene));

  struct Size {
    int width, height;
  };
  // Growing both ways, one way while shrinking the other, then below the view's far edges.
  for (const Size size : {Size{97, 71}, Size{20, 90}, Size{13, 11}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    window.host.Resize(size.width, size.height);
    RECT client{};
    EXPECT_TRUE(PlatformDrawingLayer().GetClientRect(window.handle, &client));
    EXPECT_EQ(client.right, size.width);
    EXPECT_EQ(client.bottom, size.height);
    viewer.Frame();
    EXPECT_TRUE(PixelsMatch(Shown(window.host, window.handle), size.width, size.height,
                            PatternViewer::Scene));
    // The window's two segments, made again when it grew, never one more.
    EXPECT_LE(MappedSegments(), segments_ + WindowSegments());
  }
}

TEST_P(X11PresentTest, ADestroyedWindowIsNoWindowWhileFramesKeepComing) {
  AttachedWindow window(32, 24);
  ASSERT_NE(window.handle, nullptr);
  PatternViewer viewer(window.handle);
  viewer.Frame();
  window.host.Destroy();

  EXPECT_FALSE(PlatformDrawingLayer().IsWindow(window.handle));
  RECT client{1, 2, 3, 4};
  EXPECT_FALSE(PlatformDrawingLayer().GetClientRect(window.handle, &client));
  EXPECT_EQ(client.left, 1);
  EXPECT_EQ(client.bottom, 4);
  EXPECT_EQ(PlatformDrawingLayer().GetDC(window.handle), nullptr);
  // Found gone, the window has given up its shared memory without waiting to be detached.
  EXPECT_EQ(MappedSegments(), segments_);

  viewer.Layer().ClearCalls();
  for (int frame = 0; frame < 5; ++frame) viewer.Frame();
  EXPECT_EQ(viewer.Layer().CallNames({"FillRect", "StretchDIBits", "BitBlt"}),
            std::vector<std::string>{});
  EXPECT_TRUE(AVAPI_DetachX11Window(window.handle));
}

TEST_P(X11PresentTest, DestroyingTheWindowWhileAnotherThreadRendersEndsNothing) {
  AttachedWindow window(48, 32);
  ASSERT_NE(window.handle, nullptr);
  std::atomic<int> frames{0};
  std::atomic<bool> stop{false};
  std::thread renderer([&] {
    PatternViewer viewer(window.handle);
    while (!stop.load()) {
      viewer.Frame();
      frames.fetch_add(1);
    }
  });
  // The host destroys its window at some point in a stream of frames, which goes on after.
  while (frames.load() < 20) std::this_thread::yield();
  window.host.Destroy();
  const int atDestruction = frames.load();
  while (frames.load() < atDestruction + 20) std::this_thread::yield();
  stop.store(true);
  renderer.join();
  EXPECT_FALSE(PlatformDrawingLayer().IsWindow(window.handle));
  EXPECT_TRUE(AVAPI_DetachX11Window(window.handle));
}

INSTANTIATE_TEST_SUITE_P(PresentPaths, X11PresentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "SharedMemory" : "PlainUpload";
                         });

TEST_F(X11Test, AttachTakesExistingWindowsOnly) {
  const uint32_t pixmap = HostCreatePixmap(4, 4);
  HostX11Window destroyed(4, 4, kHostBackground);
  const uint32_t destroyedId = destroyed.Id();
  destroyed.Destroy();
  for (const uint32_t id : {uint32_t{0}, pixmap, destroyedId}) {
    SCOPED_TRACE(::testing::Message() << "id " << id);
    EXPECT_EQ(AVAPI_AttachX11Window(id), nullptr);
  }
  HostFreePixmap(pixmap);

  HWND offscreen = AVAPI_CreateOffscreenWindow(4, 4);
  EXPECT_FALSE(AVAPI_DetachX11Window(offscreen));
  EXPECT_TRUE(PlatformDrawingLayer().IsWindow(offscreen));
  AVAPI_DestroyOffscreenWindow(offscreen);
  EXPECT_FALSE(AVAPI_DetachX11Window(nullptr));
}

TEST_F(X11Test, OnlyVisualsOfOurPixelLayoutAreDrawnInto) {
  struct VisualCase {
    const char* name;
    HostVisual visual;
    bool drawn;
  };
  const VisualCase cases[] = {{"32-bit TrueColor", {32, false}, true},
                              {"24-bit DirectColor", {24, true}, false}};
  for (const VisualCase& test : cases) {
    SCOPED_TRACE(test.name);
    if (!HostHasVisual(test.visual)) {
      ADD_FAILURE() << "the X server has no " << test.name << " visual";
      continue;
    }
    AttachedWindow window(37, 29, test.visual);
    ASSERT_NE(window.handle, nullptr);
    {
      PatternViewer viewer(window.handle);
      EXPECT_TRUE(viewer.Initialised());
      viewer.Frame();
    }
    std::vector<uint8_t> alpha;
    const std::vector<COLORREF> shown = Shown(window.host, window.handle, &alpha);
    if (test.drawn) {
      EXPECT_TRUE(PixelsMatch(shown, 37, 29, PatternViewer::Scene));
      EXPECT_EQ(alpha, std::vector<uint8_t>(alpha.size(), 0xFF)) << "not opaque";
    } else {
      EXPECT_TRUE(PixelsMatch(shown, 37, 29, [](int, int) { return kHostBackground; }));
    }
  }
}

// The server goes away under the module's connection while a window on it is attached and
// frames come. Whether a write to its socket then raises SIGPIPE depends on timing; the guard's
// own test makes sure that it would end nothing.
TEST_F(X11Test, AServerThatGoesAwayEndsNothing) {
  PrivateXServer server;
  if (!server.Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  HostServer host(server.Name());
  ASSERT_TRUE(host.Connected());
  const uint32_t window = host.Window(32, 32);
  // Every attach connects to the server that DISPLAY names at that moment.
  HWND handle = nullptr;
  {
    const ScopedDisplay scoped(server.Name());
    handle = AVAPI_AttachX11Window(window);
  }
  ASSERT_NE(handle, nullptr);
  {
    PatternViewer viewer(handle);
    viewer.Frame();
    server.Kill();
    EXPECT_FALSE(PlatformDrawingLayer().IsWindow(handle));
    for (int frame = 0; frame < 3; ++frame) viewer.Frame();
  }
  EXPECT_TRUE(AVAPI_DetachX11Window(handle));
  // The windows of the usual server do not share the broken connection.
  HostX11Window usual(8, 8, kHostBackground);
  const HWND again = AVAPI_AttachX11Window(usual.Id());
  EXPECT_NE(again, nullptr);
  AVAPI_DetachX11Window(again);
}

// A draw shows exactly the area it names, from and to the same place, by either path, whether
// the area fits one image request or not.
TEST_P(X11PresentTest, ADrawShowsJustItsArea) {
  constexpr int kWidth = 700, kHeight = 500;
  AttachedWindow window(kWidth, kHeight);
  ASSERT_NE(window.handle, nullptr);
  const auto attached = Attached(window.handle);
  ASSERT_NE(attached, nullptr);
  const auto paint = [](COLORREF (*colour)(int, int)) {
    return [colour](const Surface& client) {
      for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
          uint8_t* pixel = client.bits + y * client.stride + x * 4;
          const COLORREF color = colour(x, y);
          pixel[0] = GetBValue(color);
          pixel[1] = GetGValue(color);
          pixel[2] = GetRValue(color);
        }
      }
    };
  };
  const auto background = [](int, int) { return kViewBackground; };
  attached->Draw(RECT{0, 0, kWidth, kHeight}, paint(background));
  // A small area, and one of more rows than one request holds.
  for (const RECT area : {RECT{3, 2, 14, 9}, RECT{1, 17, 699, 497}}) {
    SCOPED_TRACE(::testing::Message() << "area (" << area.left << ", " << area.top << ")-("
                                      << area.right << ", " << area.bottom << ")");
    attached->Draw(area, paint(Pattern));
    EXPECT_TRUE(PixelsMatch(Shown(window.host, window.handle), kWidth, kHeight, [&](int x, int y) {
      const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      return inside ? Pattern(x, y) : kViewBackground;
    }));
    attached->Draw(RECT{0, 0, kWidth, kHeight}, paint(background));
  }
}

TEST(X11PutImagePieces, CoverTheAreaOnceRowByRowWithinTheLimit) {
  struct SplitCase {
    RECT area;
    size_t maxRequestBytes;
    size_t pieces;
  };
  const SplitCase cases[] = {
      {{0, 0, 1920, 1080}, 16777212, 1},  // with BIG-REQUESTS: the whole buffer at once
      {{0, 0, 1920, 1080}, 262140, 32},   // without: 34 rows a request
      {{3, 2, 10, 9}, 24 + 4 * 7, 7},     // one row a request
      {{3, 2, 10, 9}, 24 + 4 * 20, 4},    // two rows a request, the last one alone
      {{3, 2, 13, 5}, 24 + 4 * 4, 9},     // a row does not fit: parts of four pixels
      {{1, 1, 2, 2}, 24 + 4, 1},         {{0, 0, 5, 5}, 24 + 3, 0},  // not one pixel fits
      {{5, 5, 5, 9}, 1000, 0},           {{5, 9, 8, 5}, 1000, 0},
  };
  for (const SplitCase& test : cases) {
    const RECT& area = test.area;
    SCOPED_TRACE(::testing::Message()
                 << "area (" << area.left << ", " << area.top << ")-(" << area.right << ", "
                 << area.bottom << "), at most " << test.maxRequestBytes << " bytes");
    std::vector<RECT> pieces;
    POINT cursor{area.left, area.top};
    for (RECT piece; NextPutImagePiece(area, test.maxRequestBytes, &cursor, &piece);) {
      pieces.push_back(piece);
    }
    EXPECT_EQ(pieces.size(), test.pieces);
    if (pieces.empty()) continue;
    const int width = area.right - area.left;
    std::vector<int> covered(static_cast<size_t>(width) * (area.bottom - area.top), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const RECT& piece = pieces[i];
      ASSERT_TRUE(piece.left >= area.left && piece.right <= area.right &&
                  piece.left < piece.right && piece.top >= area.top &&
                  piece.bottom <= area.bottom && piece.top < piece.bottom)
          << "piece " << i << " leaves the area";
      EXPECT_LE(24 + 4 * size_t(piece.right - piece.left) * size_t(piece.bottom - piece.top),
                test.maxRequestBytes)
          << "piece " << i;
      if (i > 0) {
        const RECT& last = pieces[i - 1];
        EXPECT_TRUE(piece.top > last.top || (piece.top == last.top && piece.left > last.left))
            << "piece " << i << " out of order";
      }
      for (int y = piece.top; y < piece.bottom; ++y) {
        for (int x = piece.left; x < piece.right; ++x) {
          ++covered[static_cast<size_t>(y - area.top) * width + (x - area.left)];
        }
      }
    }
    EXPECT_EQ(covered, std::vector<int>(covered.size(), 1)) << "not every pixel sent once";
  }
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
