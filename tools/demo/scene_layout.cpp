/*
 * Computes a view's mode, rectangle and stacking order from its role and the window size alone,
 * keeping no state, so the same input gives the same layout again.
 */
#include "scene_layout.h"

#include <algorithm>

namespace korvane::av::demo {

ViewLayout LayoutFor(ViewRole role, Size window) {
  // A 1280x720 window gives 720 / 40 = 18; below 40 pixels the margin is 0.
  const int32_t margin = std::min(window.width, window.height) / 40;
  ViewLayout layout{};
  switch (role) {
    case ViewRole::kMain:
      layout.mode = VIEW_MODE_FIT;
      layout.fullscreen = true;
      layout.zOrder = 0;
      break;
    case ViewRole::kShared:
      layout.mode = VIEW_MODE_STRETCH;
      layout.x = margin;
      layout.y = margin;
      layout.width = static_cast<uint32_t>(std::max(window.width / 4, 1));
      layout.height = static_cast<uint32_t>(std::max(window.height / 4, 1));
      layout.zOrder = 1;
      break;
    case ViewRole::kPreview: {
      // A portrait box, a third of the window tall, as wide as it can be at 9:16.
      const int32_t height = std::max(window.height / 3, 1);
      // At 1280x720 the height is 240 and the width min(135, 426) = 135, which puts the box at x
      // 1127, y 462.
      const int32_t width = std::max(std::min(height * 9 / 16, window.width / 3), 1);
      layout.mode = VIEW_MODE_FIT;
      layout.x = window.width - width - margin;
      layout.y = window.height - height - margin;
      layout.width = static_cast<uint32_t>(width);
      layout.height = static_cast<uint32_t>(height);
      layout.zOrder = 2;
      break;
    }
  }
  return layout;
}

}  // namespace korvane::av::demo
