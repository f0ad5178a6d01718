// An X server of the test's own, which it can take away while the module still talks to it.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_PRIVATE_SERVER_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_PRIVATE_SERVER_H

#include <sys/types.h>

#include <string>

namespace korvane::av::drawing::soft::testing {

class PrivateXServer {
 public:
  // Starts Xvfb on a free display number, with a screen that holds windows of 2560 x 1440 and
  // MIT-SHM where `sharedMemory`, and waits until it takes connections; Running() is false
  // when it could not be started.
  explicit PrivateXServer(bool sharedMemory = true);
  // Stops it, if still running.
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool Running() const { return pid_ > 0; }
  // The display's name, as DISPLAY would give it, and its number.
  const std::string& Name() const { return name_; }
  int Number() const { return number_; }
  // Ends the server at once, with SIGKILL, as a crash would, waits until it has gone and
  // clears what it leaves behind.
  void Kill();
  // Stops the server where it is (SIGSTOP), and lets it go on (SIGCONT).
  void Stop();
  void Resume();

 private:
  pid_t pid_ = -1;
  int number_ = -1;
  std::string name_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_PRIVATE_SERVER_H
