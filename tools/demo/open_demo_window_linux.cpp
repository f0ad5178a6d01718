// On Linux: a Wayland window where there is a compositor, an X11 window where there is a
// display, otherwise one in memory.
#include <cstdlib>

#include "demo_window_linux.h"

namespace korvane::av::demo {
namespace {

bool Names(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::unique_ptr<DemoWindow> OpenDemoWindow(Size size, bool preferX11, std::string* note,
                                           std::string* error) {
  std::string problem;
  if (Names("WAYLAND_DISPLAY") && !preferX11) {
    if (auto window = OpenWaylandWindow(size, &problem)) return window;
  }
  if (Names("DISPLAY")) {
    std::string x11Problem;
    if (auto window = OpenX11Window(size, &x11Problem)) {
      if (!problem.empty()) *note = problem + ": an X11 window instead";
      return window;
    }
    problem = problem.empty() ? x11Problem : problem + "; " + x11Problem;
  }
  if (!problem.empty()) *note = problem + ": composing off-screen instead";
  return OpenOffscreenWindow(size, error);
}

}  // namespace korvane::av::demo
