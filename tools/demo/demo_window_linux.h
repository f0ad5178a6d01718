// The two kinds of window the demo has on Linux.
#ifndef AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_LINUX_H
#define AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_LINUX_H

#include <memory>
#include <string>

#include "demo_window.h"

namespace korvane::av::demo {

// A window in memory. Null with *error set when none can be made.
std::unique_ptr<DemoWindow> OpenOffscreenWindow(Size size, std::string* error);

// A window of its own toplevel on the compositor that WAYLAND_DISPLAY names. Null with *error
// set when there is none or it refuses.
std::unique_ptr<DemoWindow> OpenWaylandWindow(Size size, std::string* error);

// A window on the X server that DISPLAY names. Null with *error set when there is none or it
// refuses.
std::unique_ptr<DemoWindow> OpenX11Window(Size size, std::string* error);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_LINUX_H
