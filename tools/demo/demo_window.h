// The window the demo composes into: off-screen in memory, or one a person can see. The module
// only needs its handle; the demo waits on it, hears about resizes and reads it back.
#ifndef AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_H
#define AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo_options.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::demo {

class DemoWindow {
 public:
  virtual ~DemoWindow() = default;

  // What the root view is attached to.
  virtual HWND Handle() const = 0;
  // "off-screen", or the kind of window on the screen.
  virtual const char* Kind() const = 0;
  // Whether a person can watch it, so that the run goes at the pace of real time.
  virtual bool Shown() const = 0;
  virtual Size ClientSize() const = 0;
  // Handles the window's events for at most `wait` (none pending: sleeps). False once the
  // window has been closed.
  virtual bool HandleEvents(std::chrono::microseconds wait) = 0;
  // True, once, after the window changed size or lost what it showed since the last call.
  virtual bool TakeRepaintRequest() = 0;
  // The client area, row by row from the top, 0x00BBGGRR a pixel. False when it cannot be read.
  virtual bool ReadPixels(std::vector<uint32_t>& pixels) const = 0;
};

// The platform's window of that client size: on the screen where the platform has one (on
// Linux a Wayland window, or an X11 one where there is no compositor or `preferX11`),
// otherwise off-screen. Null with *error set when none can be made; *note may tell the user
// why the window is not the kind they might expect.
std::unique_ptr<DemoWindow> OpenDemoWindow(Size size, bool preferX11, std::string* note,
                                           std::string* error);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_DEMO_WINDOW_H
