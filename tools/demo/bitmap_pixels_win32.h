// The pixels of a Windows bitmap in the demo's layout.
#ifndef AVROOTVIEW_TOOLS_DEMO_BITMAP_PIXELS_WIN32_H
#define AVROOTVIEW_TOOLS_DEMO_BITMAP_PIXELS_WIN32_H

#include <windows.h>

#include <cstdint>
#include <vector>

namespace korvane::av::demo {

// Reads a width x height bitmap (one not selected into a device context) row by row from the
// top, 0x00BBGGRR a pixel. False when the platform gives fewer rows.
bool ReadBitmapPixels(HBITMAP bitmap, int32_t width, int32_t height,
                      std::vector<uint32_t>& pixels);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_BITMAP_PIXELS_WIN32_H
