// X servers that misbehave under attached windows: one killed while sixteen threads draw, one
// stopped for a while, a display that accepts connections and never answers, and one a slow
// link away. No call may hang, none may wait on the server for longer than kCallBound, a
// stopped server's frames are kept and shown once it goes on, and a frame that composes
// nothing costs no round trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compose/drawing/soft/windows/window_registry.h"
#include "compose/drawing/soft/x11/x11_connection.h"
#include "compose/drawing/soft/x11/x11_window.h"
#include "korvane/av/diagnostics.h"
#include "korvane/av/host_window.h"
#include "korvane/av/host_x11_window.h"
#include "rootview/gdi_video_root_view.h"
#include "x11_delay_proxy.h"
#include "x11_host_server.h"
#include "x11_hostile_support.h"
#include "x11_private_server.h"
#include "x11_stream.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using Clock = HostileClock;
using std::chrono::milliseconds;

constexpr int kWindowWidth = 48, kWindowHeight = 32;

// Small windows, and windows of a real size whose pictures outgrow the socket's buffer, on
// servers with and without MIT-SHM.
const HostileCase kHostileCases[] = {{kWindowWidth, kWindowHeight, true},
                                     {kWindowWidth, kWindowHeight, false},
                                     {1280, 720, true},
                                     {1280, 720, false}};

std::string NameOf(const ::testing::TestParamInfo<HostileCase>& info) {
  return CaseName(info.param);
}

// --- A server killed under sixteen drawing threads -------------------------------------------

// One round, in a process of its own: sixteen threads stream into windows of their own on a
// private server, which is killed while they draw; they go on drawing into the dead windows,
// then stop. Exits 0 when every thread came back and every window is seen gone.
int DrawWhileTheServerDies(const HostileCase& hostile) {
  constexpr int kThreads = 16;
  PrivateXServer server(hostile.sharedMemory);
  if (!server.Running()) return kNoServer;
  HostServer host(server.Name());
  if (!host.Connected()) return kNoServer;
  std::vector<HWND> handles;
  for (int i = 0; i < kThreads; ++i) {
    handles.push_back(AttachOn(server.Name(), host.Window(hostile.width, hostile.height)));
  }
  if (std::count(handles.begin(), handles.end(), nullptr) != 0) return 2;

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  Longest longest;
  std::vector<std::thread> threads;
  for (HWND handle : handles) {
    threads.emplace_back([&, handle] {
      Stream stream(handle, hostile.width, hostile.height);
      for (int frame = 0; !stop.load(); ++frame) {
        longest.Add(stream.Frame(FrameColour(frame)));
        frames.fetch_add(1);
      }
    });
  }
  const auto waitForFrames = [&](int more) {
    const int until = frames.load() + more;
    while (frames.load() < until) std::this_thread::sleep_for(milliseconds(1));
  };
  // Fewer of the large frames, which take longer to compose.
  const int framesEachWay = kThreads * (hostile.width * hostile.height > 100000 ? 10 : 100);
  waitForFrames(framesEachWay);
  server.Kill();
  waitForFrames(framesEachWay);
  stop.store(true);
  for (std::thread& thread : threads) thread.join();
  int alive = 0;
  for (HWND handle : handles) {
    alive += PlatformDrawingLayer().IsWindow(handle) ? 1 : 0;
    AVAPI_DetachX11Window(handle);
  }
  std::printf("  %s: %d frames, longest call %lld ms, %d windows still alive\n",
              CaseName(hostile).c_str(), frames.load(),
              static_cast<long long>(longest.Get().count()), alive);
  std::fflush(stdout);
  return alive == 0 ? 0 : 3;
}

// How long a round may take before the watchdog calls it a hang: a round takes well under a
// second when nothing hangs.
constexpr std::chrono::seconds kRoundPatience{30};

class KilledServerTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(KilledServerTest, AServerKilledWhileSixteenThreadsDrawHangsNobody) {
  // A few rounds in the test command; AVROOTVIEW_X11_KILL_ROUNDS asks for more.
  const char* asked = std::getenv("AVROOTVIEW_X11_KILL_ROUNDS");
  const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 4;
  int hangs = 0, failures = 0;
  for (int round = 0; round < rounds; ++round) {
    const int code =
        RunInChild([this] { return DrawWhileTheServerDies(GetParam()); }, kRoundPatience);
    if (code == kNoServer) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
    if (code == -1) {
      ++hangs;
      continue;
    }
    failures += code == 0 ? 0 : 1;
    EXPECT_EQ(code, 0) << "round " << round;
  }
  std::printf("%d hangs and %d failures in %d rounds\n", hangs, failures, rounds);
  EXPECT_EQ(hangs, 0) << hangs << " of " << rounds << " rounds hung";
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledServerTest, ::testing::ValuesIn(kHostileCases), NameOf);

// --- A server stopped for a while -------------------------------------------------------------

class StoppedServerTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { AVAPI_SetDiagnosticCallback(&Count, &notShown_); }
  void TearDown() override { AVAPI_SetDiagnosticCallback(nullptr, nullptr); }

  static void Count(void* context, AVVideoRootView*, int32_t, int32_t code, const char*) {
    if (code == DIAG_NOT_SHOWN) ++*static_cast<int*>(context);
  }

  // Reports that a composition did not reach the window.
  int notShown_ = 0;
};

TEST_P(StoppedServerTest, CostsNoCallMoreThanTheBoundAndTheLatestFrameShowsWhenItGoesOn) {
  const HostileCase& hostile = GetParam();
  PrivateXServer server(hostile.sharedMemory);
  if (!server.Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  HostServer host(server.Name());
  ASSERT_TRUE(host.Connected());
  const uint32_t window = host.Window(hostile.width, hostile.height);
  const HWND handle = AttachOn(server.Name(), window);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle, hostile.width, hostile.height);
    ASSERT_TRUE(stream.Initialised());
    int frame = 0;
    stream.Frame(FrameColour(frame));
    ASSERT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));
    ASSERT_EQ(host.PixelAt(window, 3, 3), FrameColour(frame));
    EXPECT_EQ(Attached(handle)->PresentsThroughSharedMemory(), hostile.sharedMemory);

    server.Stop();
    Longest longest;
    const auto stoppedUntil = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < stoppedUntil) {
      ++frame;
      longest.Add(stream.Frame(FrameColour(frame)));
      longest.Add(stream.FrameForNoView());
      std::this_thread::sleep_for(milliseconds(20));
    }
    std::printf("%s: longest call while the server was stopped: %lld ms over %d frames\n",
                CaseName(hostile).c_str(), static_cast<long long>(longest.Get().count()), frame);
    EXPECT_LT(longest.Get(), FrameCallBound(hostile.width, hostile.height));
    EXPECT_TRUE(PlatformDrawingLayer().IsWindow(handle)) << "a stopped server is not a dead one";
    EXPECT_EQ(stream.StoredBlue(), GetBValue(FrameColour(frame))) << "the last frame is kept";
    EXPECT_EQ(notShown_, 1) << "the host hears once that its pictures wait for the server";

    server.Resume();
    EXPECT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));
    EXPECT_EQ(host.PixelAt(window, 3, 3), FrameColour(frame)) << "the latest frame is shown";
    stream.Frame(FrameColour(++frame));
    EXPECT_EQ(notShown_, 1) << "a server that answers again is no cause to report";
  }
  AVAPI_DetachX11Window(handle);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedServerTest, ::testing::ValuesIn(kHostileCases), NameOf);

// --- A display that accepts and never answers -------------------------------------------------

TEST(HostileX11, AttachToADisplayThatNeverAnswersFailsInTimeAndBlocksNobody) {
  SilentDisplay silent;
  ASSERT_TRUE(silent.Listening());
  // Another host thread goes on with an off-screen window meanwhile.
  const HWND offscreen = AVAPI_CreateOffscreenWindow(kWindowWidth, kWindowHeight);
  std::atomic<bool> stop{false};
  Longest bystander;
  std::thread other([&] {
    Stream stream(offscreen, kWindowWidth, kWindowHeight);
    for (int frame = 0; !stop.load(); ++frame) bystander.Add(stream.Frame(FrameColour(frame)));
  });

  constexpr int kAttachers = 4;
  std::vector<HWND> handles(kAttachers, nullptr);
  std::vector<Clock::duration> took(kAttachers);
  {
    const ScopedDisplay scoped(silent.Name());
    std::vector<std::thread> attachers;
    for (int i = 0; i < kAttachers; ++i) {
      attachers.emplace_back([&, i] {
        const auto start = Clock::now();
        handles[size_t(i)] = AVAPI_AttachX11Window(0x200001);
        took[size_t(i)] = Clock::now() - start;
      });
    }
    for (std::thread& attacher : attachers) attacher.join();
  }
  stop.store(true);
  other.join();
  AVAPI_DestroyOffscreenWindow(offscreen);

  for (int i = 0; i < kAttachers; ++i) {
    SCOPED_TRACE(::testing::Message() << "attacher " << i);
    EXPECT_EQ(handles[size_t(i)], nullptr);
    std::printf("attach %d gave up after %.1f ms\n", i, Milliseconds(took[size_t(i)]));
    // Attaching at once, none waited for another.
    EXPECT_LT(took[size_t(i)], kCallBound + kSchedulingSlack);
  }
  std::printf("longest call of the other thread: %lld ms\n",
              static_cast<long long>(bystander.Get().count()));
  EXPECT_LT(bystander.Get(), kCallBound);
}

// --- A server a slow link away ----------------------------------------------------------------

TEST(HostileX11, FramesThatComposeNothingCostNoRoundTripOverASlowLink) {
  PrivateXServer server;
  if (!server.Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  constexpr milliseconds kDelay{10};
  DelayProxy link(server.Number(), kDelay);
  ASSERT_TRUE(link.Listening());
  HostServer host(server.Name());
  ASSERT_TRUE(host.Connected());
  const uint32_t window = host.Window(kWindowWidth, kWindowHeight);
  const HWND handle = AttachOn(link.Name(), window);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle, kWindowWidth, kWindowHeight);
    ASSERT_TRUE(stream.Initialised());
    stream.Frame(FrameColour(0));
    ASSERT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));

    constexpr int kFrames = 20;
    const size_t bytesBefore = link.ClientBytes();
    const size_t tripsBefore = link.RoundTrips();
    Clock::duration spent{};
    for (int frame = 1; frame <= kFrames; ++frame) {
      spent += stream.Frame(FrameColour(frame), /*composes=*/false);
      spent += stream.FrameForNoView();
    }
    // Anything sent would reach the server a delay later, and its answer a delay after that.
    std::this_thread::sleep_for(4 * kDelay);
    const size_t trips = link.RoundTrips() - tripsBefore;
    std::printf(
        "%zu round trips and %zu bytes over %d frames that compose nothing, %.2f ms a "
        "frame, %lld ms each way\n",
        trips, link.ClientBytes() - bytesBefore, 2 * kFrames, Milliseconds(spent) / (2 * kFrames),
        static_cast<long long>(kDelay.count()));
    EXPECT_EQ(trips, 0u);
    EXPECT_EQ(link.ClientBytes(), bytesBefore);

    Longest composing;
    Clock::duration composed{};
    for (int frame = 1; frame <= kFrames; ++frame) {
      const Clock::duration call = stream.Frame(FrameColour(frame));
      composing.Add(call);
      composed += call;
      std::this_thread::sleep_for(3 * kDelay);
    }
    std::printf("composing frames: %.2f ms a frame, the longest %lld ms\n",
                Milliseconds(composed) / kFrames, static_cast<long long>(composing.Get().count()));
    EXPECT_LT(composing.Get(), kCallBound);
    EXPECT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));
    EXPECT_EQ(host.PixelAt(window, 3, 3), FrameColour(kFrames));
  }
  AVAPI_DetachX11Window(handle);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
