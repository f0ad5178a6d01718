// The platform's window headers first, then the module's. On Linux those of a host that draws
// with Xlib and the shared-memory extension, which bring Xmd.h's BOOL, BYTE, INT32 ...
#if defined(_WIN32)
#include <windows.h>

#include <korvane/av/av_interfaces.h>
#else
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/extensions/XShm.h>

#include <korvane/av/av_interfaces.h>
#include <korvane/av/host_window.h>
#include <korvane/av/host_x11_window.h>

// The global BOOL and BYTE are X11's: the module's headers declared none of their own.
static_assert(sizeof(BOOL) == 1 && sizeof(BYTE) == 1, "BOOL and BYTE come from Xmd.h");
// An X11 window id, as Xlib hands it out, is what the module takes.
static_assert(sizeof(XID) >= sizeof(uint32_t), "X11 ids are 29 bits");
#endif

#include <korvane/av/diagnostics.h>

#include <cstdio>
#include <string>

#include "show_frame.h"

static_assert(sizeof(COLORREF) == 4, "a COLORREF is 0x00BBGGRR in four bytes");

// Usage: PROGRAM [VERSION] — VERSION, when given, is the installed package's, which the loaded
// module must say it is.
int main(int argc, char** argv) {
  if (argc > 1) {
    const uint32_t version = AVAPI_GetVersion();
    char loaded[32];
    std::snprintf(loaded, sizeof loaded, "%u.%u.%u", static_cast<unsigned>(version >> 16),
                  static_cast<unsigned>((version >> 8) & 0xFF),
                  static_cast<unsigned>(version & 0xFF));
    if (std::string(loaded) != argv[1]) {
      std::fprintf(stderr, "the module says it is %s, its package %s\n", loaded, argv[1]);
      return 1;
    }
  }
  const std::string failure = ShowFrameAndReadBack();
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::printf("the frame and the background came back exactly\n");
  return 0;
}
