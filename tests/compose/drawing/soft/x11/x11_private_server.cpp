#include "x11_private_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace korvane::av::drawing::soft::testing {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

PrivateXServer::PrivateXServer() {
  // Well above the numbers that the test scripts' servers take.
  for (int number = 150; number < 200 && pid_ <= 0; ++number) {
    if (Exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    const std::string display = ":" + std::to_string(number);
    const char* argv[] = {"Xvfb",     display.c_str(), "-screen", "0",
                          "64x64x24", "-nolisten",     "tcp",     nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
      return;
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // Ready once its socket is there; gone early when another server took the number first.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Exists(socket) && waitpid(pid, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (Exists(socket) && waitpid(pid, &status, WNOHANG) == 0) {
      pid_ = pid;
      number_ = number;
      name_ = display;
    } else if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
    }
  }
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
