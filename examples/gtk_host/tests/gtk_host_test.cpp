// Usage: gtk_host_test HOST_PROGRAM
//
// Starts the GTK host on the display that DISPLAY names and reads its video area back from the
// server: every pixel must be the host's picture exactly (the frames have the area's size, so
// they are shown 1:1), and the picture must move. Then it resizes the host's window as a window
// manager would and checks the same at the new size. Last, the host plays the same pictures as
// raw BGR24 from a file, into an area of the frames' size. Exits 77 (skipped) without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The id of the host's video window, from its first line of output; 0 when it names none.
Window VideoWindowOf(HostProcess& host) {
  const std::string line = host.ReadLine(milliseconds(20000));
  unsigned long id = 0;
  if (std::sscanf(line.c_str(), "video window 0x%lx", &id) != 1) {
    std::printf("the host did not name its video window (it said \"%s\")\n", line.c_str());
  }
  return id;
}

// Ends the host as a user would; it must say it ended well.
bool StopHost(HostProcess& host) {
  const int status = host.Stop(milliseconds(10000));
  if (status != 0) std::printf("the host ended with %d, not 0\n", status);
  return status == 0;
}

bool PlaysItsOwnPictureAtEverySize(Display* display, const std::string& program) {
  HostProcess host({program, "--size", "320x240"});
  const Window video = VideoWindowOf(host);
  if (video == 0) return false;
  bool passed = WaitForPicture(display, video, 320, 240, true);
  XResizeWindow(display, TopLevel(display, video), 400, 300);
  XSync(display, False);
  passed = WaitForPicture(display, video, 400, 300, true) && passed;
  return StopHost(host) && passed;
}

bool PlaysRawVideoFromAFile(Display* display, const std::string& program) {
  char path[] = "/tmp/gtk_host_test_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return false;
  std::vector<uint8_t> frame;
  bool written = true;
  for (uint64_t number = 0; number < 20; ++number) {
    gtk_host::DrawPicture(number, 64, 48, frame);
    const ssize_t bytes = static_cast<ssize_t>(frame.size());
    written = written && write(fd, frame.data(), frame.size()) == bytes;
  }
  close(fd);
  bool passed = written;
  if (written) {
    HostProcess host({program, "--size", "64x48", "--input", path});
    const Window video = VideoWindowOf(host);
    passed = video != 0 && WaitForPicture(display, video, 64, 48, false);
    passed = StopHost(host) && passed;
  }
  unlink(path);
  return passed;
}

// --help prints the usage and what each option does, and ends well, with no display needed.
bool ExplainsItselfWithHelp(const std::string& program) {
  HostProcess host({program, "--help"});
  const std::string usage = host.ReadLine(milliseconds(10000));
  bool passed = usage.rfind("usage: avrootview-gtk-host", 0) == 0;
  // The help is some fifteen lines; one of them explains --input.
  bool namesInput = false;
  for (int i = 0; i < 20 && !namesInput; ++i) {
    namesInput = host.ReadLine(milliseconds(1000)).find("--input FILE|-  ") != std::string::npos;
  }
  if (!passed || !namesInput) {
    std::printf("--help printed no usage and options (its first line: \"%s\")\n", usage.c_str());
  }
  return StopHost(host) && passed && namesInput;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gtk_host_test HOST_PROGRAM\n");
    return 2;
  }
  if (!ExplainsItselfWithHelp(argv[1])) return 1;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::printf("no X server (DISPLAY): skipped\n");
    return 77;
  }
  XSetErrorHandler(RecordXError);

  bool passed = PlaysItsOwnPictureAtEverySize(display, argv[1]);
  passed = PlaysRawVideoFromAFile(display, argv[1]) && passed;
  XCloseDisplay(display);
  return passed ? 0 : 1;
}
