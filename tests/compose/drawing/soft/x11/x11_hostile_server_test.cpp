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
#include "korvane/av/host_window.h"
#include "korvane/av/host_x11_window.h"
#include "rootview/gdi_video_root_view.h"
#include "loopback_display.h"
#include "support/recording_layer.h"
#include "x11_delay_proxy.h"
#include "x11_host_server.h"
#include "x11_private_server.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using av::testing::RecordingLayer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the module promises: no call waits on the server for longer.
constexpr milliseconds kCallBound{250};
// A call that gives up at the module's own limit returns close to the bound, and a loaded
// machine may run the thread again only tens of milliseconds after the limit has passed. With
// this much more it still stays under two of the module's waits in a row.
constexpr milliseconds kSchedulingSlack{100};
static_assert(kCallBound + kSchedulingSlack < 2 * kX11WaitLimit);
constexpr int kWindowWidth = 48, kWindowHeight = 32;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Attaches with DISPLAY naming `display` for the length of the call.
HWND AttachOn(const std::string& display, uint32_t window) {
  const ScopedDisplay scoped(display);
  return AVAPI_AttachX11Window(window);
}

std::shared_ptr<X11Window> Attached(HWND handle) {
  return std::dynamic_pointer_cast<X11Window>(FindWindow(handle));
}

// A host's stream into one attached window: a root view with one view that fills the window,
// on a clock that the stream moves, so that it decides which frames compose.
class Stream {
 public:
  explicit Stream(HWND window)
      : view_(new GDIVideoRootView(layer_)),
        pixels_(size_t{kWindowWidth} * kWindowHeight * 3),
        initialised_(view_->Init(window)) {
    layer_.SetMilliseconds(now_);
    const ViewLayout layout{VIEW_MODE_STRETCH, false, 0, 0, kWindowWidth, kWindowHeight, 0};
    view_->SetView("cam", 0, &layout, false);
  }
  ~Stream() { view_->Release(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool Initialised() const { return initialised_; }

  // One frame all in `colour`: composed when `composes`, otherwise inside the throttle's
  // interval. Returns how long the call took.
  Clock::duration Frame(COLORREF colour, bool composes = true) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
      pixels_[i] = GetBValue(colour);
      pixels_[i + 1] = GetGValue(colour);
      pixels_[i + 2] = GetRValue(colour);
    }
    return Send("cam", composes);
  }

  // One frame for a key that names no view.
  Clock::duration FrameForNoView() { return Send("nobody", false); }

  // The first byte of the stored picture, blue of its top left pixel.
  uint8_t StoredBlue() const { return view_->State().views.front().pixels.at(0); }

 private:
  Clock::duration Send(const char* key, bool composes) {
    if (composes) now_ += 100;
    layer_.SetMilliseconds(now_);
    layer_.ClearCalls();
    const VideoFrame frame{key,
                           FRAME_FORMAT_RGB24,
                           kWindowWidth,
                           kWindowHeight,
                           {},
                           ROTATE_0,
                           0,
                           static_cast<uint32_t>(pixels_.size()),
                           pixels_.data()};
    const auto start = Clock::now();
    view_->RenderFrame(&frame);
    return Clock::now() - start;
  }

  RecordingLayer layer_;
  GDIVideoRootView* const view_;
  std::vector<uint8_t> pixels_;
  int64_t now_ = 1000;
  const bool initialised_;
};

// The longest of the durations it has seen, from any thread.
class Longest {
 public:
  void Add(Clock::duration duration) {
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    int64_t seen = micros_.load();
    while (micros > seen && !micros_.compare_exchange_weak(seen, micros)) {
    }
  }
  milliseconds Get() const { return milliseconds(micros_.load() / 1000); }

 private:
  std::atomic<int64_t> micros_{0};
};

COLORREF FrameColour(int frame) { return RGB(frame * 37 % 256, frame * 11 % 256, 200); }

// --- A server killed under sixteen drawing threads -------------------------------------------

constexpr int kNoServer = 77;

// One round, in a process of its own: sixteen threads stream into windows of their own on a
// private server, which is killed while they draw; they go on drawing into the dead windows,
// then stop. Exits 0 when every thread came back and every window is seen gone.
int DrawWhileTheServerDies() {
  constexpr int kThreads = 16;
  PrivateXServer server;
  if (!server.Running()) return kNoServer;
  HostServer host(server.Name());
  if (!host.Connected()) return kNoServer;
  std::vector<HWND> handles;
  for (int i = 0; i < kThreads; ++i) handles.push_back(AttachOn(server.Name(), host.Window(kWindowWidth, kWindowHeight)));
  if (std::count(handles.begin(), handles.end(), nullptr) != 0) return 2;

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  Longest longest;
  std::vector<std::thread> threads;
  for (HWND handle : handles) {
    threads.emplace_back([&, handle] {
      Stream stream(handle);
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
  waitForFrames(kThreads * 100);
  server.Kill();
  waitForFrames(kThreads * 100);
  stop.store(true);
  for (std::thread& thread : threads) thread.join();
  int alive = 0;
  for (HWND handle : handles) {
    alive += PlatformDrawingLayer().IsWindow(handle) ? 1 : 0;
    AVAPI_DetachX11Window(handle);
  }
  std::printf("  %d frames, longest call %lld ms, %d windows still alive\n", frames.load(),
              static_cast<long long>(longest.Get().count()), alive);
  std::fflush(stdout);
  return alive == 0 ? 0 : 3;
}

// How long a round may take before the watchdog calls it a hang: a round takes well under a
// second when nothing hangs.
constexpr std::chrono::seconds kRoundPatience{30};

TEST(HostileX11, AServerKilledWhileSixteenThreadsDrawHangsNobody) {
  // A few rounds in the test command; AVROOTVIEW_X11_KILL_ROUNDS asks for more.
  const char* asked = std::getenv("AVROOTVIEW_X11_KILL_ROUNDS");
  const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 4;
  int hangs = 0, failures = 0;
  for (int round = 0; round < rounds; ++round) {
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The round's server joins the child's process group, so the watchdog ends both.
      setpgid(0, 0);
      _exit(DrawWhileTheServerDies());
    }
    const auto deadline = Clock::now() + kRoundPatience;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(milliseconds(10));
    }
    if (done == 0) {
      ++hangs;
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      continue;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == kNoServer) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
    failures += code == 0 ? 0 : 1;
    EXPECT_EQ(code, 0) << "round " << round;
  }
  std::printf("%d hangs and %d failures in %d rounds\n", hangs, failures, rounds);
  EXPECT_EQ(hangs, 0) << hangs << " of " << rounds << " rounds hung";
}

// --- A server stopped for a while -------------------------------------------------------------

class StoppedServerTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { AllowX11SharedMemory(true); }
};

TEST_P(StoppedServerTest, CostsNoCallAnyTimeAndTheLatestFrameShowsWhenItGoesOn) {
  PrivateXServer server;
  if (!server.Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  HostServer host(server.Name());
  ASSERT_TRUE(host.Connected());
  AllowX11SharedMemory(GetParam());
  const uint32_t window = host.Window(kWindowWidth, kWindowHeight);
  const HWND handle = AttachOn(server.Name(), window);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle);
    ASSERT_TRUE(stream.Initialised());
    int frame = 0;
    stream.Frame(FrameColour(frame));
    ASSERT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));
    ASSERT_EQ(host.PixelAt(window, 3, 3), FrameColour(frame));
    EXPECT_EQ(Attached(handle)->PresentsThroughSharedMemory(), GetParam());

    server.Stop();
    Longest longest;
    const auto stoppedUntil = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < stoppedUntil) {
      ++frame;
      longest.Add(stream.Frame(FrameColour(frame)));
      longest.Add(stream.FrameForNoView());
      std::this_thread::sleep_for(milliseconds(20));
    }
    std::printf("longest call while the server was stopped: %lld ms over %d frames\n",
                static_cast<long long>(longest.Get().count()), frame);
    EXPECT_LT(longest.Get(), kCallBound);
    EXPECT_TRUE(PlatformDrawingLayer().IsWindow(handle)) << "a stopped server is not a dead one";
    EXPECT_EQ(stream.StoredBlue(), GetBValue(FrameColour(frame))) << "the last frame is kept";

    server.Resume();
    EXPECT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + std::chrono::seconds(5)));
    EXPECT_EQ(host.PixelAt(window, 3, 3), FrameColour(frame)) << "the latest frame is shown";
  }
  AVAPI_DetachX11Window(handle);
}

INSTANTIATE_TEST_SUITE_P(PresentPaths, StoppedServerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "SharedMemory" : "PlainUpload";
                         });

// --- A display that accepts and never answers -------------------------------------------------

// A display on the loopback interface whose connections the system accepts and nobody ever
// reads or answers.
class SilentDisplay {
 public:
  SilentDisplay() : socket_(ListenAsLoopbackDisplay(&name_)) {}
  ~SilentDisplay() {
    if (socket_ >= 0) close(socket_);
  }
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;

  bool Listening() const { return socket_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  const int socket_;
};

TEST(HostileX11, AttachToADisplayThatNeverAnswersFailsInTimeAndBlocksNobody) {
  SilentDisplay silent;
  ASSERT_TRUE(silent.Listening());
  // Another host thread goes on with an off-screen window meanwhile.
  const HWND offscreen = AVAPI_CreateOffscreenWindow(kWindowWidth, kWindowHeight);
  std::atomic<bool> stop{false};
  Longest bystander;
  std::thread other([&] {
    Stream stream(offscreen);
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
    Stream stream(handle);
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
    std::printf("%zu round trips and %zu bytes over %d frames that compose nothing, %.2f ms a "
                "frame, %lld ms each way\n",
                trips, link.ClientBytes() - bytesBefore, 2 * kFrames,
                Milliseconds(spent) / (2 * kFrames), static_cast<long long>(kDelay.count()));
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
