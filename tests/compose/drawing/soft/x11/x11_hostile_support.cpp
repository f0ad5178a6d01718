/*
 * Measures calls made from several threads against a time bound, names and colours the cases, and
 * runs a round in a forked child that is killed once its patience runs out.
 */
#include "x11_hostile_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "loopback_display.h"

namespace korvane::av::drawing::soft::testing {

std::chrono::milliseconds FrameCallBound(int width, int height) {
  constexpr int kSmallWindowPixels = 100000;
  // 48x32 is 1536 pixels and gets 250 ms; 1280x720 is 921600 and gets 350 ms.
  return width * height > kSmallWindowPixels ? kCallBound + kSchedulingSlack : kCallBound;
}

double Milliseconds(HostileClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Red repeats only after 256 frames, as 37 is odd: frame 7 gives (3, 77, 200).
COLORREF FrameColour(int frame) { return RGB(frame * 37 % 256, frame * 11 % 256, 200); }

void Longest::Add(HostileClock::duration duration) {
  const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  int64_t seen = micros_.load();
  // A failed exchange reloads `seen`, so the loop ends once another thread has stored a longer
  // time.
  while (micros > seen && !micros_.compare_exchange_weak(seen, micros)) {
  }
}

std::chrono::milliseconds Longest::Get() const {
  return std::chrono::milliseconds(micros_.load() / 1000);
}

// `name_` is declared before `socket_`, so it exists when this call fills it.
SilentDisplay::SilentDisplay() : socket_(ListenAsLoopbackDisplay(&name_)) {}

SilentDisplay::~SilentDisplay() {
  if (socket_ >= 0) close(socket_);
}

std::string CaseName(const HostileCase& hostile) {
  return std::to_string(hostile.width) + "x" + std::to_string(hostile.height) +
         (hostile.sharedMemory ? "SharedMemory" : "NoSharedMemory");
}

int RunInChild(const std::function<int()>& round, std::chrono::seconds patience) {
  // Otherwise the child inherits unflushed text and could print it again.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) {
    // The round's servers join the child's process group, so the watchdog ends them all.
    setpgid(0, 0);
    _exit(round());
  }
  const auto deadline = HostileClock::now() + patience;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && HostileClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever of the group is left goes too: a round that crashed leaves its servers behind.
  kill(-child, SIGKILL);
  // Still running at the deadline; this reaps the child just killed.
  if (done == 0) {
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace korvane::av::drawing::soft::testing
