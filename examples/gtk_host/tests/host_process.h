// The host program under test, started with its standard output on a pipe.
#ifndef AVROOTVIEW_EXAMPLES_GTK_HOST_TESTS_HOST_PROCESS_H
#define AVROOTVIEW_EXAMPLES_GTK_HOST_TESTS_HOST_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class HostProcess {
 public:
  // Starts the program.
  explicit HostProcess(const std::vector<std::string>& arguments);
  // Kills the program if it still runs.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // The next line it writes, without the line end; empty when none comes within the time.
  std::string ReadLine(std::chrono::milliseconds wait);
  // Sends it `signal`.
  void Signal(int signal);
  // Asks it to end (SIGTERM) and waits; its exit status, or -1 when it was killed or had to be.
  int Stop(std::chrono::milliseconds wait);

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
};

#endif  // AVROOTVIEW_EXAMPLES_GTK_HOST_TESTS_HOST_PROCESS_H
