// Usage: gtk_host_test HOST_PROGRAM
//
// Starts the GTK host on the display that DISPLAY names and reads its video area back from the
// server: every pixel must be the host's picture exactly (the frames have the area's size, so
// they are shown 1:1), and the picture must move. Then it resizes the host's window as a window
// manager would and checks the same at the new size. Exits 77 (skipped) without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "host_process.h"
#include "moving_picture.h"

namespace {

using std::chrono::milliseconds;

int lastXError = 0;
int RecordXError(Display*, XErrorEvent* event) {
  lastXError = event->error_code;
  return 0;
}

// The server's pixel (8 bits a channel, red highest) as 0x00BBGGRR.
uint32_t AsColorref(unsigned long pixel) {
  return static_cast<uint32_t>((pixel & 0xff) << 16 | (pixel & 0xff00) | (pixel >> 16 & 0xff));
}

struct Shown {
  bool matches = false;
  uint32_t shift = 0;
  std::string mismatch;
};

// Compares what the window shows with the picture whose shift its top-left pixel gives.
Shown ReadBack(Display* display, Window window, int width, int height) {
  Shown shown;
  Window root;
  int x, y;
  unsigned int w, h, border, depth;
  lastXError = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) {
    shown.mismatch = "the video window is gone";
    return shown;
  }
  if (static_cast<int>(w) != width || static_cast<int>(h) != height) {
    shown.mismatch = "the video window is " + std::to_string(w) + "x" + std::to_string(h);
    return shown;
  }
  XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
  XSync(display, False);
  if (image == nullptr || lastXError != 0) {
    shown.mismatch = "the video window could not be read (not mapped yet?)";
    if (image != nullptr) XDestroyImage(image);
    return shown;
  }
  if (image->red_mask != 0xff0000 || image->green_mask != 0xff00 || image->blue_mask != 0xff) {
    shown.mismatch = "the server's pixels are not 8-bit RGB";
    XDestroyImage(image);
    return shown;
  }
  shown.shift = AsColorref(XGetPixel(image, 0, 0)) >> 16;
  shown.matches = true;
  for (int row = 0; row < height && shown.matches; ++row) {
    for (int column = 0; column < width; ++column) {
      const uint32_t got = AsColorref(XGetPixel(image, column, row));
      const uint32_t expected = gtk_host::PicturePixel(shown.shift, column, row);
      if (got != expected) {
        char text[128];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%06x, not 0x%06x", column, row, got,
                      expected);
        shown.mismatch = text;
        shown.matches = false;
        break;
      }
    }
  }
  XDestroyImage(image);
  return shown;
}

// Waits until the window shows the picture at that size, and (with moving) two different
// frames of it one after the other.
bool WaitForPicture(Display* display, Window window, int width, int height, bool moving) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(15000);
  Shown last;
  bool seenOne = false;
  uint32_t firstShift = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    last = ReadBack(display, window, width, height);
    if (last.matches) {
      if (!moving || (seenOne && last.shift != firstShift)) {
        std::printf("%dx%d: the picture came back exactly (shift %u)\n", width, height,
                    last.shift);
        return true;
      }
      seenOne = true;
      firstShift = last.shift;
    }
    XSync(display, False);
    struct timespec pause{0, 20 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  std::printf("%dx%d: %s\n", width, height,
              last.matches ? "the picture did not move" : last.mismatch.c_str());
  return false;
}

// The host's top-level window: the ancestor that is a child of the root (no window manager).
Window TopLevel(Display* display, Window window) {
  for (;;) {
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gtk_host_test HOST_PROGRAM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("no X server (DISPLAY): skipped\n");
    return 77;
  }
  XSetErrorHandler(RecordXError);

  HostProcess host({argv[1], "--size", "320x240"});
  const std::string line = host.ReadLine(milliseconds(20000));
  unsigned long id = 0;
  if (std::sscanf(line.c_str(), "video window 0x%lx", &id) != 1) {
    std::printf("the host did not name its video window (it said \"%s\")\n", line.c_str());
    return 1;
  }
  bool passed = WaitForPicture(display, id, 320, 240, true);

  const Window top = TopLevel(display, id);
  XResizeWindow(display, top, 400, 300);
  XSync(display, False);
  passed = WaitForPicture(display, id, 400, 300, true) && passed;

  const int status = host.Stop(milliseconds(10000));
  if (status != 0) {
    std::printf("the host ended with %d, not 0\n", status);
    passed = false;
  }
  XCloseDisplay(display);
  return passed ? 0 : 1;
}
