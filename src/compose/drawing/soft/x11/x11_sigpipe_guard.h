// Keeps a vanished X server from ending the host's process: XCB writes to the server's socket
// without asking the system to spare the writer, so a write after the server has gone raises
// SIGPIPE, whose default action ends the process.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SIGPIPE_GUARD_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SIGPIPE_GUARD_H

#include <signal.h>

namespace korvane::av::drawing::soft {

// For its lifetime, SIGPIPE raised on this thread is held back; on leaving, one raised meanwhile
// is taken away unseen and the thread's signal mask is restored. A SIGPIPE already pending
// before is left for the host.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t previousMask_;
  bool pendingBefore_;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SIGPIPE_GUARD_H
