// What the tests of misbehaving X servers share: the bound that every call keeps, a record of
// the longest call, displays that never answer, the window sizes and present paths each case
// runs with, and rounds in child processes that a watchdog ends when they hang.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOSTILE_SUPPORT_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOSTILE_SUPPORT_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/x11/x11_deadline.h"

namespace korvane::av::drawing::soft::testing {

using HostileClock = std::chrono::steady_clock;

// Whether the tests run under AddressSanitizer or ThreadSanitizer, whose shadow memory and
// slower code some cases cannot allow for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// What the module promises: no call waits on the server for longer.
constexpr std::chrono::milliseconds kCallBound{250};
// A call that gives up at the module's own limit returns close to the bound, and a loaded
// machine may run the thread again only tens of milliseconds after the limit has passed. With
// this much more it still stays under two of the module's waits in a row.
constexpr std::chrono::milliseconds kSchedulingSlack{100};
static_assert(kCallBound + kSchedulingSlack < 2 * kX11WaitLimit);

// The bound a test holds a composing call into a width x height window to: kCallBound, with
// the slack as well for windows of real sizes, whose composing alone takes tens of
// milliseconds on a busy machine (more under a sanitizer) besides the module's waits.
std::chrono::milliseconds FrameCallBound(int width, int height);

double Milliseconds(HostileClock::duration duration);
COLORREF FrameColour(int frame);

// The longest of the durations it has seen, from any thread.
class Longest {
 public:
  void Add(HostileClock::duration duration);
  std::chrono::milliseconds Get() const;

 private:
  std::atomic<int64_t> micros_{0};
};

// A display on the loopback interface whose connections the system accepts and nobody ever
// reads or answers.
class SilentDisplay {
 public:
  SilentDisplay();
  ~SilentDisplay();
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;

  bool Listening() const { return socket_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  const int socket_;
};

// A window size and a server with or without MIT-SHM.
struct HostileCase {
  int width;
  int height;
  bool sharedMemory;
};
std::string CaseName(const HostileCase& hostile);

// What a round in a child process exits with when it could not start a server.
constexpr int kNoServer = 77;
// Runs `round` in a child process of its own group, ended with its servers when it has not
// come back within `patience`: its exit code (128 + the signal that ended it), or -1 for a
// hang. What the group still holds afterwards is ended.
int RunInChild(const std::function<int()>& round, std::chrono::seconds patience);

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_HOSTILE_SUPPORT_H
