// The demo host under a real compositor: with WAYLAND_DISPLAY set it composes into a Wayland
// window of its own, which the compositor shows.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_wayland_window.h"
#include "weston_server.h"

extern char** environ;

namespace korvane::av::drawing::soft::testing {
namespace {

constexpr COLORREF kBlack = 0;

TEST(WaylandDemoTest, TheDemoShowsItsSceneInAWaylandWindow) {
  WestonServer weston(1280, 720, 1);
  ASSERT_TRUE(weston.Running());
  // A client of the test's own, to read the output back; its window is hidden at once.
  HostWaylandWindow viewer(weston.Socket(), kBlack, 1);
  ASSERT_TRUE(viewer.Shown());
  viewer.Hide();
  const std::string out = ::testing::TempDir() + "/wayland-demo-out.txt";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    if (variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0) {
      environment.push_back(variable);
    }
  }
  environment.push_back("WAYLAND_DISPLAY=" + weston.Socket());
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const char* argv[] = {AVROOTVIEW_DEMO_PATH, "--window", "640x360", "--seconds", "3", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, AVROOTVIEW_DEMO_PATH, &actions, nullptr,
                        const_cast<char* const*>(argv), envp.data()),
            0);
  posix_spawn_file_actions_destroy(&actions);
  // The scene, wherever the shell put the window: most of a 640 x 360 area not black.
  const auto sceneShown = [](const std::vector<COLORREF>& shot) {
    size_t lit = 0;
    for (const COLORREF pixel : shot) lit += pixel != kBlack ? 1 : 0;
    return lit > 640 * 360 * 3 / 4;
  };
  const std::vector<COLORREF> shot = viewer.ShootUntil(sceneShown, std::chrono::milliseconds(2500));
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(sceneShown(shot)) << "the demo's scene did not show";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::stringstream summary;
  summary << std::ifstream(out).rdbuf();
  EXPECT_NE(summary.str().find("Wayland window 640x360"), std::string::npos) << summary.str();
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
