#include "compose/drawing/soft/x11/x11_connect.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

namespace korvane::av::drawing::soft {
namespace {

struct Attempt {
  Attempt(X11Deadline until, const char* name) : deadline(until), displayName(name) {}

  const X11Deadline deadline;
  const char* const displayName;
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  xcb_connection_t* connection = nullptr;
};

// XCB's connect reads the authority file through a buffer that libXau keeps without a lock:
// one connect at a time. A connect that waits for a silent server holds the turn up to its
// deadline, and those waiting for it give up at theirs.
struct Turn {
  std::mutex mutex;
  std::condition_variable freed;
  bool taken = false;
};
Turn turn;

// Gives the turn back when it goes, also when the thread is cancelled inside the connect:
// cancelling unwinds.
struct TurnHeld {
  ~TurnHeld() {
    {
      std::lock_guard<std::mutex> lock(turn.mutex);
      turn.taken = false;
    }
    turn.freed.notify_one();
  }
};

bool TakeTurn(X11Deadline deadline) {
  std::unique_lock<std::mutex> lock(turn.mutex);
  if (!turn.freed.wait_until(lock, deadline, [] { return !turn.taken; })) return false;
  turn.taken = true;
  return true;
}

extern "C" void* ConnectOnHelper(void* argument) {
  auto* attempt = static_cast<Attempt*>(argument);
  xcb_connection_t* connection = nullptr;
  if (TakeTurn(attempt->deadline)) {
    const TurnHeld held;
    const SigpipeGuard guard;
    connection = xcb_connect(attempt->displayName, nullptr);
  }
  // Nothing from here on is a point where the thread can be cancelled.
  std::lock_guard<std::mutex> lock(attempt->mutex);
  attempt->connection = connection;
  attempt->finished = true;
  attempt->finishedChanged.notify_one();
  return nullptr;
}

}  // namespace

xcb_connection_t* ConnectWithin(X11Deadline deadline, const char* displayName) {
  Attempt attempt(deadline, displayName);
  pthread_t helper;
  if (pthread_create(&helper, nullptr, ConnectOnHelper, &attempt) != 0) return nullptr;
  bool finished = false;
  {
    std::unique_lock<std::mutex> lock(attempt.mutex);
    finished = attempt.finishedChanged.wait_until(lock, deadline, [&] { return attempt.finished; });
  }
  if (!finished) pthread_cancel(helper);
  pthread_join(helper, nullptr);
  xcb_connection_t* const connection = attempt.connection;
  // A connection that came between the deadline and the cancel is too late all the same; even a
  // failed connect gives an object that must be disconnected.
  if (connection != nullptr && (!finished || xcb_connection_has_error(connection))) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace korvane::av::drawing::soft
