// The windows the software layer knows, by HWND. Any kind of SoftWindow can be registered.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_WINDOW_REGISTRY_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_WINDOW_REGISTRY_H

#include <memory>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/windows/soft_window.h"

namespace korvane::av::drawing::soft {

// Gives the window a new handle, under which the layer's operations find it.
HWND RegisterWindow(std::shared_ptr<SoftWindow> window);

// The window behind a handle; null for a handle that names no registered window.
std::shared_ptr<SoftWindow> FindWindow(HWND window);

// Takes the window out of the registry and closes it; false when the handle named none. A
// context obtained from it before goes on existing but draws nowhere.
bool UnregisterWindow(HWND window);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_WINDOW_REGISTRY_H
