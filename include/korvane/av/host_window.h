// Windows for hosts on systems without the Windows interface.
//
// On such systems the module draws through its own software drawing layer, and a window handle
// (HWND) for AVVideoRootView::Init comes from the functions below, for an off-screen window that
// lives in memory, or from korvane/av/host_x11_window.h, for an X11 window that the host made.
// The functions that succeed or fail return 1 or 0, as a 32-bit integer.
#ifndef KORVANE_AV_HOST_WINDOW_H
#define KORVANE_AV_HOST_WINDOW_H

#if defined(_WIN32)
#error "korvane/av/host_window.h is for hosts on systems without the Windows interface"
#endif

#include <cstdint>

#include "korvane/av/av_interfaces.h"

// What the module exports from here; the setting ends with this header.
#pragma GCC visibility push(default)

extern "C" {

// A new off-screen window whose client area is width x height pixels, black; null when either
// size is negative or the pixels cannot be allocated.
HWND AVAPI_CreateOffscreenWindow(int32_t width, int32_t height);

// Gives an off-screen window a new client size; what it showed is kept where it still fits and
// the rest is black. 0 when the handle is no off-screen window or a size is negative.
int32_t AVAPI_ResizeOffscreenWindow(HWND window, int32_t width, int32_t height);

// Copies the top-left width x height pixels of an off-screen window's client area into pixels,
// row by row from the top, one COLORREF (0x00BBGGRR) a pixel. 0, with nothing written, when the
// handle is no off-screen window or the area is larger than the client area.
int32_t AVAPI_ReadOffscreenWindow(HWND window, COLORREF* pixels, int32_t width, int32_t height);

// Destroys an off-screen window. Afterwards the handle is no window. 0 when it was none.
int32_t AVAPI_DestroyOffscreenWindow(HWND window);

}  // extern "C"

#pragma GCC visibility pop

#endif  // KORVANE_AV_HOST_WINDOW_H
