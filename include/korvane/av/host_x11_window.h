// Showing video in an X11 window that the host made itself, on systems without the Windows
// interface.
//
// The module draws into the window through a connection of its own to the X server that DISPLAY
// names, or the one the host names, opened when the window is attached. The host's own
// connection, whichever library it uses, and that library's error handling are left untouched:
// no X error the module meets reaches them or ends the process.
#ifndef KORVANE_AV_HOST_X11_WINDOW_H
#define KORVANE_AV_HOST_X11_WINDOW_H

#if defined(_WIN32)
#error "korvane/av/host_x11_window.h is for hosts on systems without the Windows interface"
#endif

#include <cstdint>

#include "korvane/av/av_interfaces.h"

// What the module exports from here; the setting ends with this header.
#pragma GCC visibility push(default)

extern "C" {

// A handle for AVVideoRootView::Init that stands for the X11 window `windowId`; null when no
// server can be reached or it knows no such window. Windows of 24 or 32 bits of TrueColor with
// eight bits a channel are drawn into; others are left as they are. Once the host has destroyed
// the window, the handle is no window.
HWND AVAPI_AttachX11Window(uint32_t windowId);

// The same for a window on the display `displayName` (as XOpenDisplay and xcb_connect take it,
// ":1" or "host:0.0"); null or empty: the display that DISPLAY names. Why an attach failed goes
// to the diagnostics callback (korvane/av/diagnostics.h), with a null root view.
HWND AVAPI_AttachX11WindowOnDisplay(const char* displayName, uint32_t windowId);

// Frees what the module holds for a handle from AVAPI_AttachX11Window, which afterwards is no
// window; the X11 window itself is left alone. 1 when it was, 0 when the handle was no attached
// window.
int32_t AVAPI_DetachX11Window(HWND window);

}  // extern "C"

#pragma GCC visibility pop

#endif  // KORVANE_AV_HOST_X11_WINDOW_H
