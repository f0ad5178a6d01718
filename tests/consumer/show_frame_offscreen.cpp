// The module's headers first, then X11's.
#include <korvane/av/av_interfaces.h>
#include <korvane/av/host_window.h>
#include <korvane/av/host_x11_window.h>

#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <X11/extensions/XShm.h>

#include "scene.h"
#include "show_frame.h"

// X11's shared-memory segment record parses after the module's headers too.
static_assert(sizeof(XShmSegmentInfo) > sizeof(ShmSeg), "XShm.h after the module's headers");

std::string ShowFrameAndReadBack() {
  HWND window = AVAPI_CreateOffscreenWindow(kSceneWidth, kSceneHeight);
  if (window == nullptr) return "no off-screen window";
  // ShowScene has released its root view by the time it returns, so the window outlives everything
  // that draws into it.
  std::string failure = ShowScene(window, [window](std::vector<COLORREF>& pixels) {
    return AVAPI_ReadOffscreenWindow(window, pixels.data(), kSceneWidth, kSceneHeight) == 1;
  });
  // Runs after a failed scene too. If the scene passed, the text was empty, and adding to it turns
  // the result into a failure.
  if (AVAPI_DestroyOffscreenWindow(window) != 1) failure += " (and the window was not destroyed)";
  return failure;
}
