#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

#include <pthread.h>

#include <ctime>

namespace korvane::av::drawing::soft {
namespace {

sigset_t SigpipeOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool SigpipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeGuard::SigpipeGuard() : pendingBefore_(SigpipePending()) {
  const sigset_t sigpipe = SigpipeOnly();
  pthread_sigmask(SIG_BLOCK, &sigpipe, &previousMask_);
}

SigpipeGuard::~SigpipeGuard() {
  if (!pendingBefore_ && SigpipePending()) {
    // A failed write raises SIGPIPE on the writing thread, so it is this thread's to take.
    const sigset_t sigpipe = SigpipeOnly();
    const timespec now{0, 0};
    sigtimedwait(&sigpipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace korvane::av::drawing::soft
