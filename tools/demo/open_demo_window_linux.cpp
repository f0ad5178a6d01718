// On Linux: an X11 window where there is a display, otherwise one in memory.
#include <cstdlib>

#include "demo_window_linux.h"

namespace korvane::av::demo {

std::unique_ptr<DemoWindow> OpenDemoWindow(Size size, std::string* note, std::string* error) {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    std::string problem;
    if (auto window = OpenX11Window(size, &problem)) return window;
    *note = problem + ": composing off-screen instead";
  }
  return OpenOffscreenWindow(size, error);
}

}  // namespace korvane::av::demo
