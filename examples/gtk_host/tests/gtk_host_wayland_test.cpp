// Usage: gtk_host_wayland_test HOST_PROGRAM
//
// Starts a headless compositor of its own and the GTK host on it through Wayland, and reads the
// compositor's output back: the host's video area must show the host's picture exactly (the
// frames have the area's size, so they are shown 1:1) and moving, at its first size, after the
// window has grown, and after the window has been hidden and shown again.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host_process.h"
#include "host_wayland_window.h"
#include "moving_picture.h"
#include "weston_server.h"

namespace {

using korvane::av::drawing::soft::testing::HostWaylandWindow;
using korvane::av::drawing::soft::testing::WestonServer;
using std::chrono::milliseconds;

constexpr int kOutputWidth = 1280, kOutputHeight = 720;

// Where the host's picture of width x height shows whole on the output, and its shift; false
// when it shows nowhere. The shell places windows where it likes, so every place that could be
// the picture's top-left pixel (no green, the checkerboard's dark red) is tried.
bool FindPicture(const std::vector<COLORREF>& shot, int width, int height, uint32_t* shift) {
  const auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * kOutputWidth + x]; };
  for (int top = 0; top + height <= kOutputHeight; ++top) {
    for (int left = 0; left + width <= kOutputWidth; ++left) {
      const uint32_t corner = at(left, top);
      if ((corner & 0xffff) != 0x0040) continue;
      const uint32_t candidate = corner >> 16;
      bool whole = true;
      for (int y = 0; whole && y < height; ++y) {
        for (int x = 0; whole && x < width; ++x) {
          whole = at(left + x, top + y) == gtk_host::PicturePixel(candidate, x, y);
        }
      }
      if (whole) {
        *shift = candidate;
        return true;
      }
    }
  }
  return false;
}

// Waits until the output shows the picture whole at that size in two different frames.
bool WaitForMovingPicture(HostWaylandWindow& viewer, int width, int height) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(15000);
  bool seenOne = false;
  uint32_t firstShift = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<COLORREF> shot = viewer.Shoot();
    uint32_t shift = 0;
    if (!shot.empty() && FindPicture(shot, width, height, &shift)) {
      if (seenOne && shift != firstShift) {
        std::printf("%dx%d: the picture came back exactly (shift %u)\n", width, height, shift);
        return true;
      }
      seenOne = true;
      firstShift = shift;
    }
  }
  std::printf("%dx%d: %s\n", width, height,
              seenOne ? "the picture did not move" : "the picture did not show whole");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gtk_host_wayland_test HOST_PROGRAM\n");
    return 2;
  }
  WestonServer weston(kOutputWidth, kOutputHeight, 1);
  if (!weston.Running()) {
    std::printf("weston did not start\n");
    return 1;
  }
  // A client of the test's own reads the output back; its own window is hidden at once.
  HostWaylandWindow viewer(weston.Socket(), 0, 1);
  if (!viewer.Shown()) {
    std::printf("the test's own client could not show a window\n");
    return 1;
  }
  viewer.Hide();
  // GTK finds the compositor as a session's clients do.
  setenv("XDG_RUNTIME_DIR", weston.RuntimeDirectory().c_str(), 1);
  setenv("WAYLAND_DISPLAY", WestonServer::SocketName(), 1);
  setenv("GDK_BACKEND", "wayland", 1);
  unsetenv("DISPLAY");

  HostProcess host({argv[1], "--size", "320x240"});
  const std::string line = host.ReadLine(milliseconds(20000));
  if (line != "video surface") {
    std::printf("the host did not attach a Wayland surface (it said \"%s\")\n", line.c_str());
    return 1;
  }
  bool passed = WaitForMovingPicture(viewer, 320, 240);
  host.Signal(SIGUSR1);
  passed = WaitForMovingPicture(viewer, 400, 300) && passed;
  host.Signal(SIGUSR2);
  passed = WaitForMovingPicture(viewer, 400, 300) && passed;
  const int status = host.Stop(milliseconds(10000));
  if (status != 0) std::printf("the host ended with %d, not 0\n", status);
  return passed && status == 0 ? 0 : 1;
}
