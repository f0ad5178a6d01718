/*
 * Runs a weston process in a private temporary directory that holds its socket, settings and log.
 * The constructor prepares arguments and environment, forks, and then polls the socket until the
 * compositor answers or the attempt fails. `pid_` carries the state: it is positive while there is
 * a process to signal and -1 otherwise, and Running, Stop, Resume and Kill all go by it. The
 * destructor kills the process before it removes the directory.
 */
#include "weston_server.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>


namespace korvane::av::drawing::soft::testing {
namespace {

// No fades, zooms or panel: they would spoil exact pictures.
constexpr char kShellSettings[] =
    "[shell]\n"
    "background-color=0xff000000\n"
    "panel-position=none\n"
    "locking=false\n"
    "animation=none\n"
    "close-animation=none\n"
    "startup-animation=none\n"
    "focus-animation=none\n";

// Connecting alone shows only that the socket exists. The roundtrip needs a reply, so it proves
// that the compositor is handling requests.
bool Answers(const std::string& socket) {
  wl_display* const display = wl_display_connect(socket.c_str());
  if (display == nullptr) return false;
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_display_disconnect(display);
  return answered;
}

}  // namespace

WestonServer::WestonServer(int width, int height, int scale) {
  char directory[] = "/tmp/avrootview-weston-XXXXXX";
  if (mkdtemp(directory) == nullptr) return;  // mode 0700, as the compositor wants
  directory_ = directory;
  socket_ = directory_ + "/" + SocketName();
  const std::string config = directory_ + "/weston.ini";
  std::ofstream(config) << kShellSettings;
  const std::vector<std::string> args = {"weston",
                                         "--backend=headless-backend.so",
                                         "--use-pixman",
                                         "--shell=desktop-shell.so",
                                         std::string("--socket=") + SocketName(),
                                         "--width=" + std::to_string(width),
                                         "--height=" + std::to_string(height),
                                         "--scale=" + std::to_string(scale),
                                         "--idle-time=0",
                                         "--debug",
                                         "--config=" + config,
                                         "--log=" + directory_ + "/weston.log"};
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, which must stay unchanged until the exec. The
  // same holds for `envp` and `environment`.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    // Variables naming the surrounding session's displays are dropped, so that the compositor
    // depends on nothing but its own directory.
    if (variable.rfind("XDG_RUNTIME_DIR=", 0) != 0 && variable.rfind("WAYLAND_", 0) != 0 &&
        variable.rfind("DISPLAY=", 0) != 0) {
      environment.emplace_back(variable);
    }
  }
  environment.push_back("XDG_RUNTIME_DIR=" + directory_);
  std::vector<char*> envp;
  for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Everything that allocates is done before the fork. If the process has other threads, the child
  // may inherit a locked heap, so it makes only plain system calls up to the exec.
  const pid_t pid = fork();
  if (pid == 0) {
    // A test that dies takes its compositor with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvpe("weston", argv.data(), envp.data());
    // Reached only when the exec failed, for example when weston is not installed.
    _exit(127);
  }
  if (quiet >= 0) close(quiet);
  if (pid < 0) return;
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Answers(socket_)) {
    int status = 0;
    // Gives up after 20 seconds, or at once when the child has ended.
    if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, &status, WNOHANG) == pid_) {
      Kill();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

WestonServer::~WestonServer() {
  Kill();
  if (!directory_.empty()) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

void WestonServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // SIGKILL also ends a stopped process. Waiting reaps it, so it is gone when Kill returns.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void WestonServer::Stop() {
  // The check matters: kill with a pid of -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void WestonServer::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

std::string WestonServer::Log() const {
  std::ifstream log(directory_ + "/weston.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace korvane::av::drawing::soft::testing
