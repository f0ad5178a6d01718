// A headless compositor of the test's own, software-rendered so that what it shows is exact,
// with a private runtime directory and socket, which the test can kill, stop and resume.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WESTON_SERVER_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WESTON_SERVER_H

#include <sys/types.h>

#include <string>

namespace korvane::av::drawing::soft::testing {

class WestonServer {
 public:
  // Starts one with an output of width x height logical pixels at `scale`, and waits until it
  // answers; Running() is false when it could not be started.
  WestonServer(int width, int height, int scale);
  // Kills it, if still running, and clears its directory.
  ~WestonServer();
  WestonServer(const WestonServer&) = delete;
  WestonServer& operator=(const WestonServer&) = delete;

  bool Running() const { return pid_ > 0; }
  // The socket's path, for wl_display_connect.
  const std::string& Socket() const { return socket_; }
  // The same as a client's environment would name it: XDG_RUNTIME_DIR, and WAYLAND_DISPLAY in
  // it.
  const std::string& RuntimeDirectory() const { return directory_; }
  static const char* SocketName() { return "wayland-test"; }
  // Ends it at once (SIGKILL), as a crash would, and waits until it has gone.
  void Kill();
  // Stops it where it is (SIGSTOP), and lets it go on (SIGCONT).
  void Stop();
  void Resume();
  // What it has logged.
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::string directory_;
  std::string socket_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_WESTON_SERVER_H
