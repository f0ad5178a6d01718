// A tiny compositor of the tests' own, in a thread of the test, that keeps to the letter of the
// protocol where weston is lenient: a subsurface, and every position given to it, shows only
// once its parent has committed after; a subsurface in sync mode shows its commits only with
// its parent's; a buffer is held until the next one replaces it and read only when the output
// is read back, so that one written while held shows. It offers wl_compositor, wl_subcompositor,
// wl_shm, wl_output and xdg-shell toplevels (each shown at the output's origin), at scale 1.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_STRICT_COMPOSITOR_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_STRICT_COMPOSITOR_H

#include <memory>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"

namespace korvane::av::drawing::soft::testing {

class StrictCompositor {
 public:
  // Listens on a socket of its own, with an output of width x height.
  StrictCompositor(int width, int height);
  ~StrictCompositor();
  StrictCompositor(const StrictCompositor&) = delete;
  StrictCompositor& operator=(const StrictCompositor&) = delete;

  bool Running() const;
  // The socket's path, for wl_display_connect.
  const std::string& Socket() const;
  // The output as composed now, rows from the top, 0x00BBGGRR a pixel.
  std::vector<COLORREF> Read();
  // The protocol objects that its clients hold now, all together.
  int Objects();
  // Protocol errors it has sent, each of which ended a client's connection.
  int Errors();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_WAYLAND_STRICT_COMPOSITOR_H
