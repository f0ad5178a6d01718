/*
 * Records the window a root view draws into, dropping the earlier one even when the new is
 * refused.
 */
#include "rootview/attach_window.h"

#include "compose/drawing/drawing_layer.h"

namespace korvane::av {

bool AttachWindow(RootViewState& state, HWND window) {
  state.window = window;
  if (window == nullptr) return false;
  if (!state.layer->IsWindow(window)) {
    state.window = nullptr;
    return false;
  }
  return true;
}

}  // namespace korvane::av
