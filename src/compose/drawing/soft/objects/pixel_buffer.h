// Zeroed (black) BGRX pixel memory for bitmaps and off-screen windows.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_PIXEL_BUFFER_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_PIXEL_BUFFER_H

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "compose/drawing/soft/surface/surface.h"

namespace korvane::av::drawing::soft {

// Gives calloc'd memory back with free.
struct FreeDeleter {
  void operator()(uint8_t* bits) const { std::free(bits); }
};

// Four bytes a pixel, rows back to back; the surface it makes is the whole buffer.
class PixelBuffer {
 public:
  // No pixels, until Allocate.
  PixelBuffer() = default;

  // Black pixels of width x height; false, with the buffer unchanged, when a size is negative
  // or the memory cannot be had.
  bool Allocate(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The pixels as a surface, of 0 x 0 pixels before the first Allocate.
  Surface AsSurface() const;

 private:
  std::unique_ptr<uint8_t, FreeDeleter> bits_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_PIXEL_BUFFER_H
