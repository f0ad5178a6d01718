// A window that the software layer can draw into. Each kind (off-screen, X11, ...) knows its
// own client size and pixels; the layer reaches it only through this class, by its HWND in the
// window registry. Every member is safe to call from several threads at once: the host may
// resize or destroy a window while a root view on another thread draws into it.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_SOFT_WINDOW_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_SOFT_WINDOW_H

#include <cstdint>
#include <type_traits>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

// A call that draws on a surface, borrowed for the length of one Draw. Unlike std::function it
// never allocates, whatever the caller's lambda holds: drawing happens on every frame.
class DrawCall {
 public:
  template <typename Call,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Call>, DrawCall>>>
  DrawCall(const Call& call)  // NOLINT: made from a lambda at every call site
      : call_(&call), invoke_([](const void* call, const Surface& surface) {
          (*static_cast<const Call*>(call))(surface);
        }) {}

  void operator()(const Surface& surface) const { invoke_(call_, surface); }

 private:
  const void* call_;
  void (*invoke_)(const void* call, const Surface& surface);
};

class SoftWindow {
 public:
  virtual ~SoftWindow() = default;

  // The client area's size now; false, with nothing written, once the window is closed.
  virtual bool ClientSize(int32_t* width, int32_t* height) = 0;

  // Runs `draw` on the client area's pixels and then shows what changed within `area` (which
  // may reach beyond the client area), with no other Draw, resize or Close of this window in
  // between. Does nothing once the window is closed. False when what it drew is held back: a
  // display server that did not take it in time gets it with a later call.
  virtual bool Draw(const RECT& area, const DrawCall& draw) = 0;

  // Ends the window's life: afterwards ClientSize is false and Draw does nothing, even through
  // device contexts obtained before. The registry calls it once, when the handle goes away.
  virtual void Close() = 0;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WINDOWS_SOFT_WINDOW_H
