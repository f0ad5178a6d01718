// One declared view: its key, its layout and its latest picture.
#ifndef AVROOTVIEW_STATE_VIEW_ENTRY_H
#define AVROOTVIEW_STATE_VIEW_ENTRY_H

#include <cstdint>
#include <string>
#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av {

struct ViewEntry {
  // Describes pixels to the platform: 24-bit, top row first. All zero until the first picture.
  BITMAPINFO bitmapInfo{};
  // Size of the stored picture, after turning.
  uint32_t frameWidth = 0;
  uint32_t frameHeight = 0;
  // The key.
  std::string identifier;
  int32_t videoSrcType = 0;
  // The layout, in the order the registry keeps it.
  bool fullscreen = false;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t zOrder = 0;
  int32_t mode = 0;
  // The stored picture; empty until the view's first frame. Rows start on 4-byte boundaries,
  // as the platform's 24-bit bitmaps require.
  std::vector<uint8_t> pixels;
  // The cause for which the view last drew nothing, reported and not yet cleared by a pass that
  // drew it; 0 for none. Changed by the composition, which sees views const.
  mutable int32_t reportedCause = 0;
};

}  // namespace korvane::av

#endif  // AVROOTVIEW_STATE_VIEW_ENTRY_H
