// The header of a 32-bit top-down device-independent bitmap: a section whose pixels are blue,
// green, red and an unused byte, rows from the top, laid out as the software layer's surfaces.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_BGRX_SECTION_INFO_H
#define AVROOTVIEW_COMPOSE_DRAWING_BGRX_SECTION_INFO_H

#include "compose/drawing/gdi_types.h"

namespace korvane::av::drawing {

inline BITMAPINFO TopDownBgrxInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_BGRX_SECTION_INFO_H
