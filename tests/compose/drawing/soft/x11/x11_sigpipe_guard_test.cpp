// The guard that keeps a failed write to a vanished X server from ending the process: tested on
// a pipe with no reader, where every write raises SIGPIPE.
#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace korvane::av::drawing::soft::testing {
namespace {

bool SigpipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

bool SigpipeBlocked() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGPIPE) == 1;
}

// Writes to a pipe whose reading end is closed; true when the write failed with EPIPE.
bool WriteToNoReader() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  close(ends[0]);
  const char byte = 0;
  const bool broken = write(ends[1], &byte, 1) == -1 && errno == EPIPE;
  close(ends[1]);
  return broken;
}

TEST(SigpipeGuard, AWriteWithNoReaderFailsQuietly) {
  ASSERT_FALSE(SigpipeBlocked());
  for (int round = 0; round < 2; ++round) {
    {
      const SigpipeGuard guard;
      EXPECT_TRUE(WriteToNoReader());
    }
    // Had the signal got through, the default action would have ended this program.
    EXPECT_FALSE(SigpipePending());
    EXPECT_FALSE(SigpipeBlocked());
  }
}

TEST(SigpipeGuard, LeavesTheCallersPendingSignalAndMask) {
  sigset_t sigpipe;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
  pthread_kill(pthread_self(), SIGPIPE);
  {
    const SigpipeGuard guard;
    EXPECT_TRUE(WriteToNoReader());
  }
  EXPECT_TRUE(SigpipePending());
  EXPECT_TRUE(SigpipeBlocked());
  const timespec now{0, 0};
  EXPECT_EQ(sigtimedwait(&sigpipe, nullptr, &now), SIGPIPE);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
