#include "x11_private_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace korvane::av::drawing::soft::testing {
namespace {

// The line the server writes to `fd` once it takes connections; empty when it ends, or has not
// written it, by the deadline.
std::string ReadReadyLine(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd readable{fd, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) return {};
    char part[16];
    const ssize_t got = read(fd, part, sizeof part);
    if (got <= 0) return {};
    line.append(part, static_cast<size_t>(got));
    const size_t end = line.find('\n');
    if (end != std::string::npos) return line.substr(0, end);
  }
}

}  // namespace

PrivateXServer::PrivateXServer(bool sharedMemory) {
  // The server picks a free display number itself: one picked here from the lock files could
  // be taken by another test's server at the same moment, and that server's files would then
  // be cleared as ours.
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string readyFd = std::to_string(ready[1]);
  std::vector<const char*> argv = {"Xvfb",           "-displayfd", readyFd.c_str(), "-screen",
                                   "0",              "2560x1440x24", "-nolisten",   "tcp"};
  if (!sharedMemory) argv.insert(argv.end(), {"-extension", "MIT-SHM"});
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  pid_t pid = -1;
  const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr,
                                    const_cast<char* const*>(argv.data()), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  const std::string number =
      spawned ? ReadReadyLine(ready[0], std::chrono::steady_clock::now() + std::chrono::seconds(10))
              : std::string();
  close(ready[0]);
  if (!spawned) return;
  if (number.empty()) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return;
  }
  pid_ = pid;
  number_ = std::stoi(number);
  name_ = ":" + number;
}

PrivateXServer::~PrivateXServer() { Kill(); }

void PrivateXServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A killed server leaves its lock and its socket's name, which would keep the number taken.
  unlink(("/tmp/.X" + std::to_string(number_) + "-lock").c_str());
  unlink(("/tmp/.X11-unix/X" + std::to_string(number_)).c_str());
}

void PrivateXServer::Stop() {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void PrivateXServer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

}  // namespace korvane::av::drawing::soft::testing
