// What a host sees in its X11 windows at real sizes, on private servers with and without
// MIT-SHM, read back on the host's own connection: every composition shows without a further
// call, the window never shows a mixture of two, a size that another client claims in a
// synthetic event changes nothing, the pixel stores follow the window's size, and a thousand
// windows on one display leave room for other programs.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/x11/x11_window.h"
#include "korvane/av/host_x11_window.h"
#include "x11_host_server.h"
#include "x11_hostile_support.h"
#include "x11_server_fixture.h"
#include "x11_stream.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a composition may take to show once its call has returned.
constexpr milliseconds kShowBound{500};

// Whether the window shows `colour` all over within kShowBound, read back every 5 ms.
bool ShowsWithin(HostServer& host, uint32_t window, int width, int height, COLORREF colour) {
  const auto deadline = Clock::now() + kShowBound;
  for (;;) {
    COLORREF shown = 0;
    if (host.OneColour(window, width, height, &shown) && shown == colour) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

COLORREF FrameColour(int root, int frame) {
  return RGB(frame * 37 % 256, frame * 11 % 256, 100 + root * 100);
}

using PresentationTest = ServerPerPathTest;

TEST_P(PresentationTest, EveryCompositionShowsWithoutAnotherCall) {
  struct Case {
    int width, height, roots;
  };
  // Roots of their own on threads of their own, each with its window.
  const Case cases[] = {
      {641, 361, 1}, {1280, 720, 1}, {1921, 1081, 1}, {641, 361, 2}, {1280, 720, 2}};
  // Before each composition reached the window in its own call, about one frame in six to one
  // in sixty stayed unshown: this many show the fault in every case.
  constexpr int kFrames = 30;
  int missedInAll = 0, framesInAll = 0;
  for (const Case& test : cases) {
    // Without MIT-SHM a picture of 8 MB must cross the socket within one call's wait, which the
    // sanitizers' slower copying and a busy machine can use up: that size is held to it only
    // where the code runs at its own speed.
    if (kSanitized && !SharedMemory() && test.width * test.height > 1920 * 1080) continue;
    SCOPED_TRACE(::testing::Message()
                 << test.width << "x" << test.height << ", " << test.roots << " root view(s)");
    std::vector<uint32_t> windows;
    std::vector<HWND> handles;
    for (int root = 0; root < test.roots; ++root) {
      // Side by side: a window read back must not lie under another.
      windows.push_back(host_->Window(test.width, test.height, root * test.width));
      handles.push_back(AttachOn(server_->Name(), windows.back()));
      ASSERT_NE(handles.back(), nullptr);
    }
    std::atomic<int> missed{0};
    std::vector<std::thread> threads;
    for (int root = 0; root < test.roots; ++root) {
      threads.emplace_back([&, root] {
        Stream stream(handles[size_t(root)], test.width, test.height);
        for (int frame = 0; frame < kFrames; ++frame) {
          const COLORREF colour = FrameColour(root, frame);
          stream.Frame(colour);
          stream.Redraw();
          // Then silence: nothing more from the host until the frame shows, or not.
          if (!ShowsWithin(*host_, windows[size_t(root)], test.width, test.height, colour)) {
            missed.fetch_add(1);
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Attached(handles.front())->PresentsThroughSharedMemory(), SharedMemory());
    for (HWND handle : handles) AVAPI_DetachX11Window(handle);
    std::printf("%s, %dx%d, %d root view(s): %d of %d frames never shown\n", Path(), test.width,
                test.height, test.roots, missed.load(), kFrames * test.roots);
    EXPECT_EQ(missed.load(), 0);
    missedInAll += missed.load();
    framesInAll += kFrames * test.roots;
  }
  std::printf("%s: %d of %d frames never shown\n", Path(), missedInAll, framesInAll);
}

TEST_P(PresentationTest, AStreamShowsWholeFramesOnlyAndEndsOnTheLast) {
  constexpr int kWidth = 1280, kHeight = 720, kFrames = 150;
  const uint32_t window = host_->Window(kWidth, kHeight);
  const HWND handle = AttachOn(server_->Name(), window);
  ASSERT_NE(handle, nullptr);
  std::set<COLORREF> sent;
  for (int frame = 0; frame < kFrames; ++frame) sent.insert(FrameColour(0, frame));
  ASSERT_EQ(sent.size(), size_t{kFrames});
  {
    Stream stream(handle, kWidth, kHeight);
    stream.Frame(FrameColour(0, 0));
    ASSERT_TRUE(ShowsWithin(*host_, window, kWidth, kHeight, FrameColour(0, 0)));
    std::atomic<bool> sending{true};
    int reads = 0, mixed = 0, foreign = 0;
    std::thread reader([&] {
      // A second connection of the host's, as another program reading the screen would be.
      HostServer screen(server_->Name());
      while (sending.load()) {
        COLORREF shown = 0;
        ++reads;
        if (!screen.OneColour(window, kWidth, kHeight, &shown)) {
          ++mixed;
        } else if (sent.count(shown) == 0) {
          ++foreign;
        }
      }
    });
    for (int frame = 1; frame < kFrames; ++frame) {
      stream.Frame(FrameColour(0, frame));
      stream.Redraw();
    }
    sending.store(false);
    reader.join();
    std::printf("%d read-backs while %d frames streamed: %d mixed, %d of a colour never sent\n",
                reads, kFrames, mixed, foreign);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(foreign, 0);
    EXPECT_TRUE(ShowsWithin(*host_, window, kWidth, kHeight, FrameColour(0, kFrames - 1)));
  }
  AVAPI_DetachX11Window(handle);
}

TEST_P(PresentationTest, ASyntheticConfigureNotifyChangesNothing) {
  constexpr int kWidth = 640, kHeight = 360;
  const uint32_t window = host_->Window(kWidth, kHeight);
  const HWND handle = AttachOn(server_->Name(), window);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle, kWidth, kHeight);
    stream.Frame(FrameColour(0, 1));
    ASSERT_TRUE(ShowsWithin(*host_, window, kWidth, kHeight, FrameColour(0, 1)));
    host_->SendConfigureNotify(window, 200, 100);
    stream.Frame(FrameColour(0, 2));
    RECT client{};
    EXPECT_TRUE(PlatformDrawingLayer().GetClientRect(handle, &client));
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    EXPECT_TRUE(ShowsWithin(*host_, window, kWidth, kHeight, FrameColour(0, 2)))
        << "the frame covers the whole window";
  }
  AVAPI_DetachX11Window(handle);
}

TEST_P(PresentationTest, PixelStoresFollowTheWindowsSize) {
  const uint32_t window = host_->Window(640, 480);
  const HWND handle = AttachOn(server_->Name(), window);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle, 640, 480);
    struct Size {
      int width, height;
    };
    int frame = 0;
    for (const Size size : {Size{640, 480}, Size{4000, 1}, Size{1, 4000}, Size{640, 480}}) {
      SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
      host_->Resize(window, size.width, size.height);
      stream.Frame(FrameColour(0, ++frame));
      stream.Redraw();
      // Small stores may stay; larger ones are at most twice the window.
      const int64_t area = int64_t{size.width} * size.height;
      EXPECT_LE(Attached(handle)->LargestStore(), std::max<int64_t>(2 * area, (1 << 20) / 4));
    }
    EXPECT_TRUE(ShowsWithin(*host_, window, 640, 480, FrameColour(0, frame)));
  }
  AVAPI_DetachX11Window(handle);
}

TEST_P(PresentationTest, AThousandWindowsOnOneDisplayLeaveRoomForOtherClients) {
  constexpr int kWindows = 1000, kSide = 16;
  std::vector<uint32_t> windows;
  std::vector<HWND> handles;
  for (int i = 0; i < kWindows; ++i) {
    windows.push_back(host_->Window(kSide, kSide));
    handles.push_back(AttachOn(server_->Name(), windows.back()));
    if (handles.back() == nullptr) {
      ADD_FAILURE() << "attach " << i << " failed";
      break;
    }
  }
  xcb_connection_t* other = xcb_connect(server_->Name().c_str(), nullptr);
  EXPECT_EQ(xcb_connection_has_error(other), 0) << "another program cannot connect";
  xcb_disconnect(other);
  {
    Stream stream(handles.back(), kSide, kSide);
    stream.Frame(FrameColour(0, 3));
    EXPECT_TRUE(ShowsWithin(*host_, windows.back(), kSide, kSide, FrameColour(0, 3)));
  }
  for (HWND handle : handles) AVAPI_DetachX11Window(handle);
}

INSTANTIATE_TEST_SUITE_P(Servers, PresentationTest, ::testing::Bool(), PresentationTest::NameOf);

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
