// Hosts and compositors that misbehave while frames come: the parent destroyed without a
// detach (as GTK's hide does), the compositor killed, the compositor stopped. No call takes
// more than 250 ms, nothing reaches the host's connection as an error, and the module shows the
// latest picture again as soon as it can; attach and detach cycles leave nothing behind.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "host_wayland_window.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_wayland_surface.h"
#include "soft_test_support.h"
#include "wayland_test_scene.h"
#include "weston_server.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int kOutputWidth = 1280, kOutputHeight = 720;
constexpr int kX = 64, kY = 48, kWidth = 800, kHeight = 450;
// The bound every host call keeps, whatever the compositor does.
constexpr microseconds kCallLimit = milliseconds(250);

TestFrame Solid(COLORREF color) {
  return {kWidth, kHeight, ROTATE_0, [color](int, int) { return color; }};
}

// True once the output shows `color` over the surface's rectangle and the host's colour beside.
bool ShowsSolid(const std::vector<COLORREF>& shot, COLORREF color) {
  if (shot.size() != static_cast<size_t>(kOutputWidth) * kOutputHeight) return false;
  const auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * kOutputWidth + x]; };
  return at(kX, kY) == color && at(kX + kWidth - 1, kY + kHeight - 1) == color &&
         at(kX + kWidth / 2, kY + kHeight / 2) == color && at(kX - 1, kY) == kHostColor &&
         at(kX + kWidth, kY + kHeight) == kHostColor;
}

int Entries(const char* folder) {
  DIR* const dir = opendir(folder);
  int count = 0;
  while (const dirent* entry = readdir(dir)) count += entry->d_name[0] == '.' ? 0 : 1;
  closedir(dir);
  return count;
}

// The process's threads once they are `expected` or a second has passed. A joined thread can
// still be listed for a moment: the kernel wakes the thread that joins it as it exits, before it
// takes its entry away. A thread left running stays.
int ThreadsOnceSettled(int expected) {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  int threads = Entries("/proc/self/task");
  while (threads != expected && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
    threads = Entries("/proc/self/task");
  }
  return threads;
}

// A compositor of the test's own, a host window on it and the module's surface in that window.
class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    weston_ = std::make_unique<WestonServer>(kOutputWidth, kOutputHeight, 1);
    ASSERT_TRUE(weston_->Running());
    host_ = std::make_unique<HostWaylandWindow>(weston_->Socket(), kHostColor, 1);
    ASSERT_TRUE(host_->Shown());
  }

  HWND Attach() {
    const HWND handle = AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), kX, kY,
                                                   kWidth, kHeight, 1);
    host_->Commit();
    return handle;
  }

  // `count` frames of `color` at about 30 a second, each call timed.
  void Stream(SceneViewer& viewer, int count, COLORREF color) {
    for (int i = 0; i < count; ++i) {
      longest_ = std::max(longest_, viewer.Frame(Solid(color)));
      std::this_thread::sleep_for(milliseconds(33));
    }
  }

  template <typename Call>
  auto Timed(Call&& call) {
    const auto start = Clock::now();
    auto result = call();
    longest_ = std::max(longest_, duration_cast<microseconds>(Clock::now() - start));
    return result;
  }

  void ExpectCallsBounded() {
    EXPECT_LE(longest_, kCallLimit);
    std::printf("longest call: %.1f ms\n", longest_.count() / 1000.0);
  }

  std::unique_ptr<WestonServer> weston_;
  std::unique_ptr<HostWaylandWindow> host_;
  microseconds longest_{0};
};

TEST_F(HostileTest, AParentDestroyedWithoutADetachCostsNothingAndAReattachShowsAgain) {
  const HWND first = Attach();
  ASSERT_NE(first, nullptr);
  SceneViewer old(first);
  Stream(old, 5, RGB(200, 10, 10));
  ASSERT_TRUE(ShowsSolid(host_->ShootUntil([](auto& s) { return ShowsSolid(s, RGB(200, 10, 10)); },
                                           milliseconds(500)),
                         RGB(200, 10, 10)));
  // Hidden the way GTK hides: the surface goes, the module is not told.
  host_->Hide();
  Stream(old, 10, RGB(10, 200, 10));
  host_->Dispatch();
  EXPECT_EQ(wl_display_get_error(host_->Display()), 0) << "a protocol error on the host's connection";
  ASSERT_TRUE(host_->Show());
  EXPECT_EQ(Timed([&] { return AVAPI_DetachWaylandSurface(first); }), 1);
  const HWND second = Timed([&] { return Attach(); });
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  SceneViewer viewer(second);
  Stream(viewer, 2, RGB(10, 10, 200));
  EXPECT_TRUE(ShowsSolid(host_->ShootUntil([](auto& s) { return ShowsSolid(s, RGB(10, 10, 200)); },
                                           milliseconds(500)),
                         RGB(10, 10, 200)));
  // The root view left on the old handle draws nowhere, least of all into the new surface.
  Stream(old, 3, RGB(250, 250, 0));
  EXPECT_TRUE(ShowsSolid(host_->Shoot(), RGB(10, 10, 200)));
  host_->Dispatch();
  EXPECT_EQ(wl_display_get_error(host_->Display()), 0);
  AVAPI_DetachWaylandSurface(second);
  ExpectCallsBounded();
}

TEST_F(HostileTest, ACompositorKilledMidStreamLeavesEveryCallBoundedAndInitFalse) {
  const HWND handle = Attach();
  ASSERT_NE(handle, nullptr);
  SceneViewer viewer(handle);
  Stream(viewer, 5, RGB(200, 10, 10));
  weston_->Kill();
  Stream(viewer, 10, RGB(10, 200, 10));
  // The module learns of the end from the socket: soon, if not at once.
  const auto deadline = Clock::now() + milliseconds(500);
  bool initialised = true;
  while (initialised && Clock::now() < deadline) {
    initialised = SceneViewer(handle).Initialised();
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_FALSE(initialised) << "Init still true 500 ms after the compositor died";
  RootlessReports reports;
  EXPECT_EQ(Timed([&] {
              return AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), 0, 0, 10, 10,
                                                1);
            }),
            nullptr);
  EXPECT_EQ(reports.Take(), std::vector<int32_t>{DIAG_COMPOSITOR_SILENT});
  EXPECT_EQ(Timed([&] { return AVAPI_DetachWaylandSurface(handle); }), 1);
  ExpectCallsBounded();
}

TEST_F(HostileTest, ACompositorStoppedForThreeSecondsShowsTheLatestFrameSoonAfterItsReturn) {
  const HWND handle = Attach();
  ASSERT_NE(handle, nullptr);
  const HWND other = AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), 0, 0, 16, 16, 1);
  ASSERT_NE(other, nullptr);
  SceneViewer viewer(handle);
  Stream(viewer, 5, RGB(200, 10, 10));
  weston_->Stop();
  const auto stopped = Clock::now();
  int frames = 0;
  while (Clock::now() - stopped < std::chrono::seconds(3)) {
    Stream(viewer, 1, RGB(10, 5 + frames % 200, 10));
    ++frames;
  }
  std::printf("longest frame while stopped: %.1f ms\n", longest_.count() / 1000.0);
  EXPECT_EQ(Timed([&] { return AVAPI_DetachWaylandSurface(other); }), 1);
  // An attach on a compositor that does not answer gives up within the bound.
  EXPECT_EQ(Timed([&] {
              return AVAPI_AttachWaylandSurface(host_->Display(), host_->Surface(), 0, 0, 10, 10,
                                                1);
            }),
            nullptr);
  const COLORREF latest = RGB(10, 200, 200);
  Stream(viewer, 1, latest);
  weston_->Resume();
  const auto resumed = Clock::now();
  const std::vector<COLORREF> shot =
      host_->ShootUntil([&](auto& s) { return ShowsSolid(s, latest); }, milliseconds(500));
  const auto shown = duration_cast<milliseconds>(Clock::now() - resumed);
  EXPECT_TRUE(ShowsSolid(shot, latest)) << "the latest frame not shown 500 ms after the return";
  std::printf("%d frames while stopped; latest shown %lld ms after the return\n", frames,
              static_cast<long long>(shown.count()));
  host_->Dispatch();
  EXPECT_EQ(wl_display_get_error(host_->Display()), 0);
  EXPECT_EQ(Timed([&] { return AVAPI_DetachWaylandSurface(handle); }), 1);
  ExpectCallsBounded();
}

TEST_F(HostileTest, TwoHundredAttachAndDetachCyclesLeaveDescriptorsAndThreadsAsTheyWere) {
  const int descriptors = Entries("/proc/self/fd");
  const int threads = Entries("/proc/self/task");
  for (int i = 0; i < 200; ++i) {
    const HWND handle = Timed([&] { return Attach(); });
    ASSERT_NE(handle, nullptr) << "cycle " << i;
    {
      SceneViewer viewer(handle);
      viewer.Frame(Solid(RGB(i, 255 - i, 40)));
    }
    ASSERT_EQ(Timed([&] { return AVAPI_DetachWaylandSurface(handle); }), 1);
  }
  host_->Dispatch();
  EXPECT_EQ(wl_display_get_error(host_->Display()), 0);
  EXPECT_EQ(Entries("/proc/self/fd"), descriptors);
  EXPECT_EQ(ThreadsOnceSettled(threads), threads);
  EXPECT_TRUE(ShowsSolid(host_->Shoot(), kHostColor));
  ExpectCallsBounded();
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
