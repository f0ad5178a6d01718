#include "compose/drawing/soft/x11/x11_connect.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "compose/drawing/soft/x11/x11_deadline.h"
#include "compose/drawing/soft/x11/x11_display_socket.h"
#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

namespace korvane::av::drawing::soft {
namespace {

// What the caller and the helper share; the caller joins the helper before it lets go.
struct Attempt {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  // A second descriptor of the socket, through which the caller can wake the helper: XCB
  // closes its own when the greeting fails, and the number may then be reused at once.
  int wake = -1;
  bool abandoned = false;
  bool finished = false;
  xcb_connection_t* connection = nullptr;
};

void Greet(Attempt& attempt, int socket, int number) {
  X11Authorisation authorisation = FindAuthorisation(socket, number);
  xcb_auth_info_t info{static_cast<int>(authorisation.name.size()), authorisation.name.data(),
                       static_cast<int>(authorisation.data.size()), authorisation.data.data()};
  // XCB owns the socket from here on, and closes it when the greeting fails.
  xcb_connection_t* connection;
  {
    const SigpipeGuard guard;
    connection = xcb_connect_to_fd(socket, authorisation.name.empty() ? nullptr : &info);
  }
  std::lock_guard<std::mutex> lock(attempt.mutex);
  close(attempt.wake);
  attempt.wake = -1;
  attempt.finished = true;
  if (xcb_connection_has_error(connection) || attempt.abandoned) {
    xcb_disconnect(connection);
  } else {
    attempt.connection = connection;
  }
  attempt.finishedChanged.notify_all();
}

}  // namespace

xcb_connection_t* ConnectWithin(const std::string& name) {
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(name.c_str(), &host, &number, nullptr) == 0) return nullptr;
  const std::string hostName(host);
  std::free(host);
  const int socket = OpenDisplaySocket(hostName, number, X11Clock::now() + kX11RoundTripLimit);
  if (socket < 0) return nullptr;

  Attempt attempt;
  attempt.wake = dup(socket);
  if (attempt.wake < 0) {
    close(socket);
    return nullptr;
  }
  std::thread helper;
  try {
    helper = std::thread(Greet, std::ref(attempt), socket, number);
  } catch (...) {
    close(attempt.wake);
    close(socket);
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(attempt.mutex);
  if (!attempt.finishedChanged.wait_for(lock, kX11RoundTripLimit,
                                        [&] { return attempt.finished; })) {
    attempt.abandoned = true;
    // Reading the greeting then fails at once, and the helper ends.
    shutdown(attempt.wake, SHUT_RDWR);
    attempt.finishedChanged.wait(lock, [&] { return attempt.finished; });
  }
  lock.unlock();
  helper.join();
  return attempt.connection;
}

}  // namespace korvane::av::drawing::soft
