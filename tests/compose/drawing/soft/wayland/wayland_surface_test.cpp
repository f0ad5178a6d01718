// Wayland surfaces under a real compositor (headless weston, software-rendered), read back
// exactly through its screenshooter: what the module composes lands 1:1 at the host's
// rectangle, with the host's window around it, at every turn, fit, placement and scale.
#include "compose/drawing/soft/wayland/wayland_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "host_wayland_window.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_wayland_surface.h"
#include "rootview/gdi_video_root_view.h"
#include "soft_test_support.h"
#include "support/allocation_counter.h"
#include "wayland_test_scene.h"
#include "weston_server.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kOutputWidth = 1280, kOutputHeight = 720;

// The returned function keeps a reference to `pixels`, so the vector must outlive it. Rows run
// from the top, `width` pixels each: with a width of 480, (3, 2) reads element 963.
std::function<COLORREF(int, int)> Picture(const std::vector<COLORREF>& pixels, int width) {
  return [&pixels, width](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
}

// The output, once it shows `expected` or 500 ms have passed, checked against it.
::testing::AssertionResult ShowsWithin500ms(HostWaylandWindow& host,
                                            const std::function<COLORREF(int, int)>& expected) {
  // The predicate reduces each comparison to a bool and so loses its message. The shot that comes
  // back is therefore compared once more below, so that a failure says what differed.
  const std::vector<COLORREF> shot = host.ShootUntil(
      [&](const std::vector<COLORREF>& pixels) {
        return static_cast<bool>(PixelsMatch(pixels, kOutputWidth, kOutputHeight, expected));
      },
      milliseconds(500));
  if (shot.empty()) return ::testing::AssertionFailure() << "the compositor did not answer";
  return PixelsMatch(shot, kOutputWidth, kOutputHeight, expected);
}

// The compositor is shared by the whole suite, as starting one takes time, while each test gets
// its own host window and connection. A protocol error is fatal to a Wayland connection, so
// sharing one would let a failing test spoil those after it.
class WaylandSurfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { weston_ = new WestonServer(kOutputWidth, kOutputHeight, 1); }
  static void TearDownTestSuite() {
    delete weston_;
    weston_ = nullptr;
  }

  // A fatal failure here skips the test's body but not TearDown, which is why TearDown asks
  // whether `host_` was made.
  void SetUp() override {
    ASSERT_TRUE(weston_->Running()) << "weston did not start";
    host_ = std::make_unique<HostWaylandWindow>(weston_->Socket(), kHostColor, 1);
    ASSERT_TRUE(host_->Shown());
    ASSERT_EQ(host_->OutputWidth(), kOutputWidth);
  }

  void TearDown() override {
    if (host_) {
      // Events are dispatched first because wl_display_get_error knows only of errors the client
      // has already read from its socket.
      host_->Dispatch();
      EXPECT_EQ(wl_display_get_error(host_->Display()), 0) << "the host's connection failed";
    }
  }

  // Attaches at scale 1, so `rect` is in logical and device pixels alike. The handle may be null,
  // which callers check before use, and each caller detaches it itself.
  HWND Attach(const Rect& rect) {
    const HWND handle = AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), rect.x,
                                                   rect.y, rect.width, rect.height, 1);
    // The subsurface's place takes effect with the parent's commit.
    host_->Commit();
    return handle;
  }

  static WestonServer* weston_;
  std::unique_ptr<HostWaylandWindow> host_;
};

WestonServer* WaylandSurfaceTest::weston_ = nullptr;

TEST_F(WaylandSurfaceTest, AFrameLandsOneToOneAtTheRectangleAndDetachTakesItAway) {
  const Rect rect{96, 64, 640, 360};
  const HWND handle = Attach(rect);
  ASSERT_NE(handle, nullptr);
  {
    // This scope ends before the detach, so here the root view is released while its window still
    // exists. The tests further down detach first and release the viewer afterwards, so both
    // orders get exercised.
    SceneViewer viewer(handle);
    ASSERT_TRUE(viewer.Initialised());
    viewer.Frame({rect.width, rect.height, ROTATE_0, Pattern});
    EXPECT_TRUE(ShowsWithin500ms(*host_, HostAround(rect, Pattern)));
  }
  EXPECT_EQ(AVAPI_DetachWaylandSurface(handle), 1);
  EXPECT_FALSE(PlatformDrawingLayer().IsWindow(handle));
  // The handle is stale from here on: a second detach and a place must both answer 0.
  EXPECT_EQ(AVAPI_DetachWaylandSurface(handle), 0);
  EXPECT_EQ(AVAPI_PlaceWaylandSurface(handle, 0, 0, 10, 10, 1), 0);
  EXPECT_TRUE(ShowsWithin500ms(*host_, [](int, int) { return kHostColor; }));
}

TEST_F(WaylandSurfaceTest, TurnsAndAFitWithMarginsShowAsComposed) {
  const Rect rect{200, 100, 480, 320};
  const HWND handle = Attach(rect);
  ASSERT_NE(handle, nullptr);
  struct Case {
    const char* name;
    int32_t mode;
    TestFrame frame;
  };
  // A quarter turn swaps width and height, so the 320x480 frames fill the 480x320 rectangle
  // without scaling. In the fit case the height decides: 400 rows shrink to 320, a factor of 0.8,
  // so 300 columns become 240 and the other 240 are left to the bars.
  const Case cases[] = {
      {"0", VIEW_MODE_STRETCH, {480, 320, ROTATE_0, Pattern}},
      {"90", VIEW_MODE_STRETCH, {320, 480, ROTATE_90, Pattern}},
      {"180", VIEW_MODE_STRETCH, {480, 320, ROTATE_180, Pattern}},
      {"270", VIEW_MODE_STRETCH, {320, 480, ROTATE_270, Pattern}},
      // Taller than the window: bars left and right.
      {"fit", VIEW_MODE_FIT, {300, 400, ROTATE_0, Pattern}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected pixels come from the same frame and mode composed into an off-screen window, so
    // the loop checks that both kinds of window show the same picture.
    const std::vector<COLORREF> composed = ComposedScene(rect.width, rect.height, c.frame, c.mode);
    SceneViewer viewer(handle, c.mode);
    viewer.Frame(c.frame);
    EXPECT_TRUE(ShowsWithin500ms(*host_, HostAround(rect, Picture(composed, rect.width))));
  }
  // The turns did turn: a quarter turn clockwise puts the frame's bottom-left pixel top left.
  const std::vector<COLORREF> turned =
      ComposedScene(rect.width, rect.height, {320, 480, ROTATE_90, Pattern});
  // The loop compares two outputs of the same composing code, so a turn ignored by both would pass
  // it. This pins one pixel independently: the frame is 480 rows high, so its bottom-left pixel is
  // (0, 479).
  EXPECT_EQ(turned.front(), Pattern(0, 479));
  AVAPI_DetachWaylandSurface(handle);
}

TEST_F(WaylandSurfaceTest, AfterPlaceTheNextCompositionFillsTheNewRectangle) {
  const HWND handle = Attach({40, 30, 320, 240});
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  viewer.Frame({320, 240, ROTATE_0, Pattern});
  ASSERT_TRUE(ShowsWithin500ms(*host_, HostAround({40, 30, 320, 240}, Pattern)));
  const Rect moved{500, 200, 700, 420};
  EXPECT_EQ(AVAPI_PlaceWaylandSurface(handle, moved.x, moved.y, moved.width, moved.height, 1), 1);
  RECT client{};
  // The client area must have its new size as soon as the place returns, before the host commits
  // and before another frame arrives, since the next composition is sized by it.
  ASSERT_TRUE(PlatformDrawingLayer().GetClientRect(handle, &client));
  EXPECT_EQ(client.right, moved.width);
  EXPECT_EQ(client.bottom, moved.height);
  // The new position waits for this commit of the parent, and the new content for the frame that
  // follows. That frame is 700x420, the size of the new rectangle, so it is shown without scaling.
  host_->Commit();
  viewer.Frame({700, 420, ROTATE_0, Pattern});
  EXPECT_TRUE(ShowsWithin500ms(*host_, HostAround(moved, Pattern)));
  // Not a rectangle: nothing changes.
  EXPECT_EQ(AVAPI_PlaceWaylandSurface(handle, 0, 0, 0, 10, 1), 0);
  EXPECT_EQ(AVAPI_PlaceWaylandSurface(handle, 0, 0, 10, 10, 0), 0);
  // Neither the zero width nor the zero scale may leave a trace, so the client area is still 700
  // wide.
  ASSERT_TRUE(PlatformDrawingLayer().GetClientRect(handle, &client));
  EXPECT_EQ(client.right, moved.width);
  AVAPI_DetachWaylandSurface(handle);
}

TEST_F(WaylandSurfaceTest, EveryCompositionIsShownFramesRedrawsAndTheLastBeforeSilence) {
  // The surface covers the whole output, so the pictures below are compared directly, without
  // HostAround.
  const Rect rect{0, 0, 1280, 720};
  const HWND handle = Attach(rect);
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 5; ++i) {
    // Each frame moves the pattern on by 37 columns, so frame 2 starts at Pattern(74, y). A
    // picture left over from the frame before is then not taken for the new one.
    const auto shade = [i](int x, int y) { return Pattern(x + 37 * i, y); };
    viewer.Frame({1280, 720, ROTATE_0, shade});
    // The clock starts once Frame has returned, so composing is not part of the figure. It is only
    // printed, never checked, as it depends on the machine.
    const auto committed = std::chrono::steady_clock::now();
    EXPECT_TRUE(ShowsWithin500ms(*host_, shade)) << "frame " << i;
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - committed));
  }
  // Up to the read-back that first showed it, the read-back's own time included.
  std::printf("commit to shown, 1280x720: %.1f ms at most\n", longest.count() / 1000.0);
  // A redraw without a new frame composes the same picture again, and it shows.
  viewer.Frame({1280, 720, ROTATE_0, [](int, int) { return RGB(0x80, 0x40, 0x20); }});
  viewer.Redraw();
  EXPECT_TRUE(ShowsWithin500ms(*host_, [](int, int) { return RGB(0x80, 0x40, 0x20); }));
  AVAPI_DetachWaylandSurface(handle);
}

TEST_F(WaylandSurfaceTest, ASteadyStreamAllocatesNothingOnceWarm) {
  const HWND handle = Attach({0, 0, 1280, 720});
  ASSERT_NE(handle, nullptr);
  // Over the platform's layer, which records nothing; every frame composes.
  GDIVideoRootView* const view = new GDIVideoRootView(PlatformDrawingLayer());
  ASSERT_TRUE(view->Init(handle));
  const ViewLayout layout{VIEW_MODE_STRETCH, true, 0, 0, 0, 0, 0};
  view->SetView("cam", 0, &layout, false);
  // The frame below only points at these bytes, so the vector must live as long as frames are
  // rendered from it. They are 1280 * 720 * 3 = 2,764,800, three for each pixel.
  const std::vector<uint8_t> pixels(1280 * 720 * 3, 0x5a);
  const VideoFrame frame{"cam", FRAME_FORMAT_RGB24, 1280, 720, {}, ROTATE_0, 0,
                         static_cast<uint32_t>(pixels.size()), pixels.data()};
  for (int i = 0; i < 23; ++i) {
    // The frames come back to back and the test does not move this layer's clock, so the time of
    // the last composition is cleared to keep the throttle from skipping a frame. A skipped frame
    // would allocate nothing and prove nothing.
    view->State().lastComposeMs = 0;
    // Made anew for each frame just before the call, so that a failure names the frame that
    // allocated.
    const av::testing::AllocationCount count;
    view->RenderFrame(&frame);
    // The first frames make the back buffer, the picture and the buffers.
    if (i >= 3) {
      EXPECT_EQ(count.Allocations(), 0u) << "frame " << i;
    }
  }
  view->Release();
  AVAPI_DetachWaylandSurface(handle);
}

TEST_F(WaylandSurfaceTest, PlacesFromAnotherThreadWhileFramesComeEndInTheLastPlace) {
  const HWND handle = Attach({0, 0, 320, 240});
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  std::atomic<bool> streaming{true};
  std::thread placer([&] {
    // The offsets and widths repeat after 7, 5 and 3 steps, which share no factor, so 105
    // different rectangles come up before the cycle starts again. The width, for one, goes 320,
    // 336, 352.
    for (int i = 0; streaming; ++i) {
      AVAPI_PlaceWaylandSurface(handle, 10 * (i % 7), 5 * (i % 5), 320 + 16 * (i % 3), 240, 1);
      std::this_thread::sleep_for(milliseconds(1));
    }
  });
  for (int i = 0; i < 60; ++i) {
    // The size may be out of date by the time the frame is composed, because the other thread goes
    // on placing. The loop therefore checks no pixels; it only has to get through.
    RECT client{};
    PlatformDrawingLayer().GetClientRect(handle, &client);
    viewer.Frame({client.right, client.bottom, ROTATE_0, Pattern});
  }
  streaming = false;
  // The join must come before the last place, or a late one from the thread could override it. It
  // also precedes the ASSERT below, whose early return would destroy a thread still joinable and
  // so end the process.
  placer.join();
  const Rect last{200, 100, 400, 300};
  ASSERT_EQ(AVAPI_PlaceWaylandSurface(handle, last.x, last.y, last.width, last.height, 1), 1);
  host_->Commit();
  viewer.Frame({last.width, last.height, ROTATE_0, Pattern});
  EXPECT_TRUE(ShowsWithin500ms(*host_, HostAround(last, Pattern)));
  AVAPI_DetachWaylandSurface(handle);
}

TEST_F(WaylandSurfaceTest, AttachRefusesWhatCannotBeASurfaceAndSaysWhy) {
  wl_display* const display = host_->Display();
  wl_surface* const parent = host_->Surface();
  struct Refused {
    wl_display* display;
    wl_surface* parent;
    int32_t width, height, scale;
  };
  // Each case breaks one rule: a missing display or parent, a width of 0, a negative height, a
  // scale of 0. In the last, each number is valid alone, but 2^30 * 4 = 2^32 device pixels do not
  // fit in an int32_t.
  const Refused cases[] = {{nullptr, parent, 10, 10, 1}, {display, nullptr, 10, 10, 1},
                           {display, parent, 0, 10, 1},  {display, parent, 10, -1, 1},
                           {display, parent, 10, 10, 0}, {display, parent, 1 << 30, 10, 4}};
  RootlessReports reports;
  for (const Refused& c : cases) {
    EXPECT_EQ(AVAPI_AttachWaylandSurface(c.display, c.parent, 0, 0, c.width, c.height, c.scale),
              nullptr)
        << c.width << " x " << c.height << " at scale " << c.scale;
    // One refusal gives exactly one report. Take also empties the list, so each case starts from
    // nothing.
    EXPECT_EQ(reports.Take(), std::vector<int32_t>{DIAG_BAD_SURFACE});
  }
  const HWND handle = Attach({0, 0, 10, 10});
  EXPECT_NE(handle, nullptr);
  EXPECT_TRUE(reports.Take().empty()) << "an attach that worked reported something";
  AVAPI_DetachWaylandSurface(handle);
}

// Hashes every buffer the module commits, and again when the compositor releases it: a buffer
// written while the compositor held it hashes differently.
class HeldBufferWatch final : public WaylandBufferObserver {
 public:
  // The observer is set from construction to destruction, so a watch made before the attach sees
  // the surface's first commit.
  HeldBufferWatch() { ObserveWaylandBuffers(this); }
  ~HeldBufferWatch() override { ObserveWaylandBuffers(nullptr); }

  void Committed(const uint8_t* pixels, size_t bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Buffers are known by their address. The hash taken here is what the buffer must still give
    // when it is released.
    held_[pixels] = Hash(pixels, bytes);
    ++commits_;
  }
  void Released(const uint8_t* pixels, size_t bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = held_.find(pixels);
    // A release with no matching commit is counted apart and returns early, so `releases_` counts
    // matched pairs only.
    if (found == held_.end()) {
      ++strayReleases_;
      return;
    }
    if (found->second != Hash(pixels, bytes)) ++writtenWhileHeld_;
    // Forgetting the buffer lets it be committed again, and makes a second release of the same
    // commit show up as a stray one.
    held_.erase(found);
    ++releases_;
  }

  int Commits() { return Locked(commits_); }
  int Releases() { return Locked(releases_); }
  int WrittenWhileHeld() { return Locked(writtenWhileHeld_); }
  int StrayReleases() { return Locked(strayReleases_); }

 private:
  static uint64_t Hash(const uint8_t* pixels, size_t bytes) {
    uint64_t hash = 1469598103934665603u;
    // Works in whole 8-byte words and leaves out a shorter rest: of 20 bytes it reads 16. The
    // memcpy avoids any demand on alignment, and the unsigned product simply wraps at 64 bits.
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, pixels + i, 8);
      hash = (hash ^ word) * 1099511628211u;
    }
    return hash;
  }
  // Takes a reference so that the counter is read after the lock is held. Passed by value, it
  // would be read in the caller, before the lock.
  int Locked(const int& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    return value;
  }

  std::mutex mutex_;
  std::unordered_map<const uint8_t*, uint64_t> held_;
  int commits_ = 0, releases_ = 0, writtenWhileHeld_ = 0, strayReleases_ = 0;
};

TEST_F(WaylandSurfaceTest, AStreamOfWholeColoursNeverShowsAMixtureNorWritesAHeldBuffer) {
  HeldBufferWatch watch;
  const Rect rect{100, 80, 960, 540};
  const HWND handle = Attach(rect);
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  constexpr int kFrames = 90;
  // Red rises by 2 a frame, which makes all 90 colours different, and stays in range: frame 89 has
  // red 218 and green 72. Frame 10 is (60, 230, 114), its blue being 370 % 256.
  const auto colorOf = [](int i) { return RGB(40 + 2 * i, 250 - 2 * i, (i * 37) % 256); };
  // The host's colour belongs to the set because a shot may be taken before the first frame is
  // shown. The set is complete before the thread starts, so it is read there without a lock.
  std::set<COLORREF> sent{kHostColor};
  for (int i = 0; i < kFrames; ++i) sent.insert(colorOf(i));
  // Shots taken while the frames come, each of which must show one frame whole.
  std::atomic<bool> streaming{true};
  // Plain integers suffice: only the shooting thread changes them, and they are read here after
  // the join.
  int shots = 0, mixed = 0;
  std::thread shooter([&] {
    while (streaming) {
      const std::vector<COLORREF> shot = host_->Shoot();
      if (shot.empty()) break;
      ++shots;
      // The rectangle's top-left pixel, element 80 * 1280 + 100 = 102,500, stands for the shot. It
      // must be a colour that was sent, and every other pixel of the rectangle must equal it; the
      // loops stop at the first that does not.
      const COLORREF first = shot[static_cast<size_t>(rect.y) * kOutputWidth + rect.x];
      bool whole = sent.count(first) == 1;
      for (int y = rect.y; whole && y < rect.y + rect.height; ++y) {
        for (int x = rect.x; whole && x < rect.x + rect.width; ++x) {
          whole = shot[static_cast<size_t>(y) * kOutputWidth + x] == first;
        }
      }
      mixed += whole ? 0 : 1;
    }
  });
  for (int i = 0; i < kFrames; ++i) {
    const COLORREF color = colorOf(i);
    viewer.Frame({rect.width, rect.height, ROTATE_0, [color](int, int) { return color; }});
    // Uneven pauses let frames come in quick bursts with a longer gap after every third, so
    // commits meet the compositor at different moments of its work.
    std::this_thread::sleep_for(milliseconds(i % 3 == 0 ? 15 : 2));
  }
  streaming = false;
  shooter.join();
  // Without a fair number of shots, finding none mixed would mean little.
  EXPECT_GT(shots, 5);
  EXPECT_EQ(mixed, 0) << "of " << shots << " shots";
  // The last frame is shown even when it came while the compositor held every buffer.
  const COLORREF last = colorOf(kFrames - 1);
  EXPECT_TRUE(ShowsWithin500ms(*host_, HostAround(rect, [last](int, int) { return last; })));
  EXPECT_EQ(watch.WrittenWhileHeld(), 0);
  EXPECT_EQ(watch.StrayReleases(), 0);
  // A third of the frames, 30, is the bar rather than one release for each commit, since the
  // compositor may still hold a buffer at this point.
  EXPECT_GT(watch.Releases(), kFrames / 3);
  std::printf("%d of %d frames committed, %d released, %d shots\n", watch.Commits(), kFrames,
              watch.Releases(), shots);
  AVAPI_DetachWaylandSurface(handle);
}

// A compositor whose output is at scale 2: the rectangle is in logical pixels, the client area
// and frames in device pixels.
TEST(WaylandScaleTest, AtScaleTwoAFrameOfDeviceSizeLandsOneToOne) {
  // The sizes are logical, so 640x360 at scale 2 gives an output of 1280x720 device pixels, which
  // the screenshot comparison counts on.
  WestonServer weston(kOutputWidth / 2, kOutputHeight / 2, 2);
  ASSERT_TRUE(weston.Running());
  HostWaylandWindow host(weston.Socket(), kHostColor, 2);
  ASSERT_TRUE(host.Shown());
  const HWND handle = AVAPI_AttachWaylandSurface(host.Display(), host.Surface(), 40, 30, 320, 180, 2);
  ASSERT_NE(handle, nullptr);
  host.Commit();
  RECT client{};
  ASSERT_TRUE(PlatformDrawingLayer().GetClientRect(handle, &client));
  // 320x180 logical pixels at scale 2 make a client area of 640x360, and the frame below has that
  // size so that it lands unscaled.
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 360);
  {
    SceneViewer viewer(handle);
    viewer.Frame({640, 360, ROTATE_0, Pattern});
    EXPECT_TRUE(ShowsWithin500ms(host, HostAround({80, 60, 640, 360}, Pattern)));
    // Placed anew at scale 2.
    EXPECT_EQ(AVAPI_PlaceWaylandSurface(handle, 100, 50, 200, 150, 2), 1);
    host.Commit();
    viewer.Frame({400, 300, ROTATE_0, Pattern});
    // The rectangle (100, 50, 200, 150) doubles in all four numbers to (200, 100, 400, 300) on the
    // output.
    EXPECT_TRUE(ShowsWithin500ms(host, HostAround({200, 100, 400, 300}, Pattern)));
  }
  AVAPI_DetachWaylandSurface(handle);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
