/*
 * Runs a program as a child process and reads its standard output through a pipe. The constructor
 * forks and keeps the pid and the pipe's read end; ReadLine gathers bytes in buffered_ until a
 * line is whole. Stop and the destructor both reap the child, and a pid_ of -1 means there is none
 * to signal.
 */
#include "host_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

HostProcess::HostProcess(const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output.
  close(pipe_ends[1]);
  if (pid < 0) {
    close(pipe_ends[0]);
    return;
  }
  pid_ = pid;
  output_ = pipe_ends[0];
}

void HostProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

HostProcess::~HostProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

std::string HostProcess::ReadLine(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      // One read may bring several lines; what follows the first stays here for the next call.
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{output_, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
    char bytes[256];
    const ssize_t got = read(output_, bytes, sizeof bytes);
    if (got <= 0) return "";
    buffered_.append(bytes, static_cast<size_t>(got));
  }
}

int HostProcess::Stop(std::chrono::milliseconds wait) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended != pid_) return -1;  // the destructor kills it
  // The child is reaped and its pid may be reused, so the destructor must not kill it.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
