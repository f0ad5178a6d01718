// X servers that are slow or held up rather than dead, under windows of real sizes with and
// without MIT-SHM: a grab by another client, a grab by the host itself on the thread that
// draws, a link that stops carrying data, a server stopped while the window grows, displays a
// long way off, and a window too large for the memory the process may have. No call waits
// longer than kCallBound (composing aside), and once the server goes on, the latest picture shows.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/x11/x11_window.h"
#include "korvane/av/host_x11_window.h"
#include "x11_delay_proxy.h"
#include "x11_host_server.h"
#include "x11_hostile_support.h"
#include "x11_private_server.h"
#include "x11_server_fixture.h"
#include "x11_stream.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using Clock = HostileClock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kPatience{5};

// A window of a real size, attached through `display` (the server's own name, or a proxy's),
// with a stream into it whose first frame has shown.
class ShownWindow {
 public:
  ShownWindow(HostServer& host, const std::string& display, int width, int height)
      : host_(host),
        width_(width),
        height_(height),
        window_(host.Window(width, height)),
        handle_(AttachOn(display, window_)) {
    if (handle_ == nullptr) return;
    stream_ = std::make_unique<Stream>(handle_, width, height);
    stream_->Frame(FrameColour(frame_));
    shown_ = Attached(handle_)->WaitUntilShown(Clock::now() + kPatience) && ShowsLast();
  }
  ~ShownWindow() {
    stream_.reset();
    if (handle_ != nullptr) AVAPI_DetachX11Window(handle_);
  }
  ShownWindow(const ShownWindow&) = delete;
  ShownWindow& operator=(const ShownWindow&) = delete;

  bool Shown() const { return shown_; }
  HWND Handle() const { return handle_; }

  // Frames with a redraw after each, for `length`, `pause` apart; the longest call.
  milliseconds StreamFor(Clock::duration length, milliseconds pause = milliseconds(10)) {
    Longest longest;
    for (const auto until = Clock::now() + length; Clock::now() < until;) {
      longest.Add(stream_->Frame(FrameColour(++frame_)));
      longest.Add(stream_->Redraw());
      std::this_thread::sleep_for(pause);
    }
    return longest.Get();
  }
  // Whether the window, read back on the host's connection, shows the last frame.
  bool ShowsLast() {
    return host_.PixelAt(window_, width_ / 2, height_ / 2) == FrameColour(frame_);
  }
  bool LastShowsOnceTheServerGoesOn() {
    return Attached(handle_)->WaitUntilShown(Clock::now() + kPatience) && ShowsLast();
  }

 private:
  HostServer& host_;
  const int width_, height_;
  const uint32_t window_;
  const HWND handle_;
  std::unique_ptr<Stream> stream_;
  int frame_ = 0;
  bool shown_ = false;
};

using HeldUpServerTest = ServerPerPathTest;

TEST_P(HeldUpServerTest, AnotherClientsGrabCostsNoCallMoreThanTheBound) {
  ShownWindow window(*host_, server_->Name(), 1280, 720);
  ASSERT_TRUE(window.Shown());
  HostServer grabber(server_->Name());
  grabber.Grab();
  const milliseconds longest = window.StreamFor(seconds(2));
  grabber.Ungrab();
  std::printf("%s, another client's grab of 2 s: longest call %lld ms\n", Path(),
              static_cast<long long>(longest.count()));
  EXPECT_LT(longest, FrameCallBound(1280, 720));
  EXPECT_TRUE(window.LastShowsOnceTheServerGoesOn());
}

TEST_P(HeldUpServerTest, AHostThatHoldsAGrabGetsItsCallsBack) {
  ShownWindow window(*host_, server_->Name(), 1280, 720);
  ASSERT_TRUE(window.Shown());
  host_->Grab();
  const milliseconds longest = window.StreamFor(seconds(1));
  host_->Ungrab();
  std::printf("%s, the host's own grab: longest call %lld ms\n", Path(),
              static_cast<long long>(longest.count()));
  EXPECT_LT(longest, FrameCallBound(1280, 720));
  EXPECT_TRUE(window.LastShowsOnceTheServerGoesOn());
}

TEST_P(HeldUpServerTest, ALinkThatStopsCarryingDataCostsNoCallMoreThanTheBound) {
  DelayProxy link(server_->Number(), milliseconds(0));
  ASSERT_TRUE(link.Listening());
  ShownWindow window(*host_, link.Name(), 1920, 1080);
  ASSERT_TRUE(window.Shown());
  link.Stall(true);
  const milliseconds longest = window.StreamFor(seconds(1));
  link.Stall(false);
  std::printf("%s, a stalled TCP link: longest call %lld ms\n", Path(),
              static_cast<long long>(longest.count()));
  EXPECT_LT(longest, FrameCallBound(1920, 1080));
  EXPECT_TRUE(window.LastShowsOnceTheServerGoesOn());
}

TEST_P(HeldUpServerTest, AServerStoppedWhileTheWindowGrowsKeepsItsPresentPath) {
  const uint32_t id = host_->Window(1280, 720);
  const HWND handle = AttachOn(server_->Name(), id);
  ASSERT_NE(handle, nullptr);
  {
    Stream stream(handle, 1600, 900);
    stream.Frame(FrameColour(0));
    ASSERT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + kPatience));
    // As a window manager that grabs the server while it maximises a window.
    host_->Resize(id, 1600, 900);
    server_->Stop();
    Longest longest;
    int frame = 0;
    for (const auto until = Clock::now() + milliseconds(300); Clock::now() < until;) {
      longest.Add(stream.Frame(FrameColour(++frame)));
      std::this_thread::sleep_for(milliseconds(10));
    }
    server_->Resume();
    longest.Add(stream.Frame(FrameColour(++frame)));
    std::printf("%s, a stop of 300 ms while the window grows: longest call %lld ms\n", Path(),
                static_cast<long long>(longest.Get().count()));
    EXPECT_LT(longest.Get(), FrameCallBound(1600, 900));
    EXPECT_TRUE(Attached(handle)->WaitUntilShown(Clock::now() + kPatience));
    EXPECT_EQ(host_->PixelAt(id, 1500, 850), FrameColour(frame));
    EXPECT_EQ(Attached(handle)->PresentsThroughSharedMemory(), SharedMemory())
        << "a slow moment is no reason to give shared memory up";
  }
  AVAPI_DetachX11Window(handle);
}

INSTANTIATE_TEST_SUITE_P(Servers, HeldUpServerTest, ::testing::Bool(), HeldUpServerTest::NameOf);

// The delays each way that attaches are tried over; AVROOTVIEW_X11_ATTACH_DELAYS gives others,
// separated by commas.
std::vector<int> AttachDelays() {
  const char* asked = std::getenv("AVROOTVIEW_X11_ATTACH_DELAYS");
  std::istringstream list(asked != nullptr ? asked : "25,50,100");
  std::vector<int> delays;
  for (std::string delay; std::getline(list, delay, ',');) delays.push_back(std::stoi(delay));
  return delays;
}

TEST(SlowX11, AttachWorksADisplayAHundredMillisecondsAwayEachWay) {
  PrivateXServer server;
  if (!server.Running()) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  HostServer host(server.Name());
  ASSERT_TRUE(host.Connected());
  for (const int delay : AttachDelays()) {
    SCOPED_TRACE(::testing::Message() << delay << " ms each way");
    DelayProxy link(server.Number(), milliseconds(delay));
    ASSERT_TRUE(link.Listening());
    const auto start = Clock::now();
    ShownWindow window(host, link.Name(), 64, 48);
    std::printf("attach %d ms away each way: %s after %.0f ms\n", delay,
                window.Handle() != nullptr ? "attached and shown" : "failed",
                Milliseconds(Clock::now() - start));
    EXPECT_NE(window.Handle(), nullptr);
    EXPECT_TRUE(window.Shown());
  }
}

int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

TEST(SlowX11, FailedAttachesToSilentDisplaysLeaveNoDescriptorBehind) {
  // Each attempt waits its bound out, so several displays are tried side by side.
  constexpr int kDisplays = 8, kAttemptsEach = 25;
  std::vector<std::unique_ptr<SilentDisplay>> displays;
  for (int i = 0; i < kDisplays; ++i) {
    displays.push_back(std::make_unique<SilentDisplay>());
    ASSERT_TRUE(displays.back()->Listening());
  }
  const int before = OpenDescriptors();
  std::vector<std::thread> attachers;
  std::atomic<int> attached{0};
  for (const auto& display : displays) {
    attachers.emplace_back([&, name = display->Name()] {
      for (int attempt = 0; attempt < kAttemptsEach; ++attempt) {
        attached += X11Window::Attach(name.c_str(), 0x200001) != nullptr ? 1 : 0;
      }
    });
  }
  for (std::thread& attacher : attachers) attacher.join();
  const int after = OpenDescriptors();
  std::printf("%d attaches to silent displays: %d descriptors before, %d after\n",
              kDisplays * kAttemptsEach, before, after);
  EXPECT_EQ(attached.load(), 0);
  EXPECT_EQ(after, before);
}

// In a child whose address space is limited: a window grown beyond what the process may
// allocate, while a presentation is on its way over a slow link, then redrawn.
int DrawIntoAWindowTooLargeForMemory() {
  PrivateXServer server;
  if (!server.Running()) return kNoServer;
  DelayProxy link(server.Number(), milliseconds(20));
  HostServer host(server.Name());
  if (!host.Connected() || !link.Listening()) return kNoServer;
  const uint32_t id = host.Window(640, 360);
  const HWND handle = AttachOn(link.Name(), id);
  if (handle == nullptr) return 2;
  {
    Stream stream(handle, 640, 360);
    // The module hears of a new size a delay later.
    const auto waitForWidth = [&](LONG width) {
      RECT client{};
      for (const auto until = Clock::now() + kPatience;
           PlatformDrawingLayer().GetClientRect(handle, &client) && client.right != width &&
           Clock::now() < until;) {
        std::this_thread::sleep_for(milliseconds(1));
      }
    };
    // The second frame finds the first still on its way; the window has grown before the
    // server's answer to it comes.
    stream.Frame(FrameColour(0));
    stream.Frame(FrameColour(1));
    host.Resize(id, 30000, 30000);
    waitForWidth(30000);
    const rlim_t limit = rlim_t{3} << 30;
    const rlimit addressSpace{limit, limit};
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0) return 3;
    stream.Frame(FrameColour(2));
    stream.Redraw();
    // Calls after the server has answered what was on its way.
    std::this_thread::sleep_for(milliseconds(100));
    stream.Redraw();
    // The module goes on: after the window is small again, frames show.
    host.Resize(id, 640, 360);
    waitForWidth(640);
    stream.Frame(FrameColour(3));
    if (!Attached(handle)->WaitUntilShown(Clock::now() + kPatience)) return 4;
    if (host.PixelAt(id, 320, 180) != FrameColour(3)) return 5;
  }
  AVAPI_DetachX11Window(handle);
  return 0;
}

TEST(SlowX11, AWindowTooLargeForMemoryDropsTheDrawingNotTheProcess) {
  // The address space would have to hold every sanitizer's shadow memory.
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
  const int code = RunInChild(DrawIntoAWindowTooLargeForMemory, seconds(30));
  if (code == kNoServer) GTEST_SKIP() << "no Xvfb to start a server of the test's own";
  EXPECT_EQ(code, 0) << "-1: hung; 128 + n: ended by signal n";
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
